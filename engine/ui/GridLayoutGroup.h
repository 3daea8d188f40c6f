#pragma once
// Children in cells of one size, `spacing` apart, filled from a start corner along a start axis;
// a constraint fixes the number of columns or rows (at least 1), else as many fit as the
// rectangle holds. The grid reports the size its cells need.

#include "engine/math/Vector2.h"
#include "engine/ui/LayoutGroup.h"

namespace Engine {

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

  GridLayoutGroup() = default;
  GridLayoutGroup(const GridLayoutGroup&) = default;

  Vector2 CellSize() const { return cellSize_; }
  void SetCellSize(const Vector2& size) { Change(cellSize_, size); }
  Vector2 Spacing() const { return spacing_; }
  void SetSpacing(const Vector2& spacing) { Change(spacing_, spacing); }
  Corner StartCorner() const { return startCorner_; }
  void SetStartCorner(Corner corner) { Change(startCorner_, corner); }
  Axis StartAxis() const { return startAxis_; }
  void SetStartAxis(Axis axis) { Change(startAxis_, axis); }
  Constraint GetConstraint() const { return constraint_; }
  void SetConstraint(Constraint constraint) { Change(constraint_, constraint); }
  int ConstraintCount() const { return constraintCount_; }
  void SetConstraintCount(int count) { Change(constraintCount_, count < 1 ? 1 : count); }

  bool ControlsChildSize(int /*axis*/) const override { return true; }
  void CalculateLayoutInput(int axis) override;
  void SetLayout(int axis) override;

 private:
  // How many cells fit along an axis of the rectangle (at least 1).
  int CellsThatFit(int axis) const;

  Vector2 cellSize_{100, 100};
  Vector2 spacing_;
  Corner startCorner_ = Corner::UpperLeft;
  Axis startAxis_ = Axis::Horizontal;
  Constraint constraint_ = Constraint::Flexible;
  int constraintCount_ = 2;
};

}  // namespace Engine
