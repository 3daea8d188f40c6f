/*
 * Measures and places a grid of equal cells. CalculateLayoutInput reports the space needed on each
 * axis, and SetLayout does all its placing in the vertical pass. In a flexible grid the height
 * depends on how many columns fit, so the width has to be settled before the vertical axis is
 * measured.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

// Rounds up, so 7 children in lines of 3 need 3 lines.
int CeilDiv(int a, int b) { return b <= 0 ? a : (a + b - 1) / b; }
float On(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

int GridLayoutGroup::CellsThatFit(int axis) const {
  const float step = On(cellSize_, axis) + On(spacing_, axis);
  // Cells that take no room fit without limit; callers cap the result by the number of children.
  if (step <= 0) return std::numeric_limits<int>::max();
  // The last cell needs no spacing after it, so one spacing is added to the room. For a width of
  // 320 without padding, cells of 100 and spacing of 10, 330 / 110 gives 3. The small extra keeps
  // a rounding error from losing a cell that fits exactly.
  const float room = OwnSize(axis) - PaddingOn(axis) + On(spacing_, axis) + 0.001f;
  return std::max(1, static_cast<int>(std::floor(room / step)));
}

void GridLayoutGroup::CalculateLayoutInput(int axis) {
  const int count = static_cast<int>(LayoutUtility::LaidOutChildren(*GetRectTransform()).size());
  int minCells = 1, preferredCells = 1;
  if (axis == 0) {
    if (constraint_ == Constraint::FixedColumnCount)
      minCells = preferredCells = constraintCount_;
    else if (constraint_ == Constraint::FixedRowCount)
      minCells = preferredCells = CeilDiv(count, constraintCount_);
    else
      preferredCells = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
  } else {
    if (constraint_ == Constraint::FixedColumnCount)
      minCells = CeilDiv(count, constraintCount_);
    else if (constraint_ == Constraint::FixedRowCount)
      minCells = constraintCount_;
    else
      minCells = CeilDiv(count, std::min(CellsThatFit(0), std::max(count, 1)));
    preferredCells = minCells;
  }
  auto space = [&](int cells) {
    return PaddingOn(axis) + (On(cellSize_, axis) + On(spacing_, axis)) * static_cast<float>(cells) -
           On(spacing_, axis);
  };
  totals_[axis] = {space(minCells), space(std::max(minCells, preferredCells)), 0};
}

void GridLayoutGroup::SetLayout(int axis) {
  // Cells are placed once both axes' sizes are known.
  if (axis == 0) return;
  const std::vector<RectTransform*> children = LayoutUtility::LaidOutChildren(*GetRectTransform());
  const int count = static_cast<int>(children.size());
  // Leaving here also keeps the clamp below valid, since its upper bound is the number of
  // children.
  if (count == 0) return;
  int columns = 1, rows = 1;
  if (constraint_ == Constraint::FixedColumnCount) {
    columns = constraintCount_;
    rows = CeilDiv(count, columns);
  } else if (constraint_ == Constraint::FixedRowCount) {
    rows = constraintCount_;
    columns = CeilDiv(count, rows);
  } else {
    columns = CellsThatFit(0);
    rows = CellsThatFit(1);
  }
  const bool byRows = startAxis_ == Axis::Horizontal;
  const int perLine = std::clamp(byRows ? columns : rows, 1, count);
  const int lines = CeilDiv(count, perLine);
  const int usedColumns = byRows ? perLine : lines;
  const int usedRows = byRows ? lines : perLine;
  // Counts only the cells in use, so alignment moves the occupied block and not the empty cells
  // that would also fit.
  const float required[2] = {
      static_cast<float>(usedColumns) * cellSize_.x + static_cast<float>(usedColumns - 1) * spacing_.x,
      static_cast<float>(usedRows) * cellSize_.y + static_cast<float>(usedRows - 1) * spacing_.y};
  const float start[2] = {StartOffset(0, required[0]), StartOffset(1, required[1])};
  const int corner = static_cast<int>(startCorner_);
  for (int i = 0; i < count; ++i) {
    int x = byRows ? i % perLine : i / perLine;
    int y = byRows ? i / perLine : i % perLine;
    // An odd corner value is a right corner and a value of 2 or more a lower one. Each mirrors the
    // index within the used cells, so with 3 columns, column 0 becomes 2.
    if (corner % 2 == 1) x = usedColumns - 1 - x;
    if (corner / 2 == 1) y = usedRows - 1 - y;
    RectTransform& child = *children[static_cast<std::size_t>(i)];
    SetChildAlongAxis(child, 0, start[0] + (cellSize_.x + spacing_.x) * static_cast<float>(x), cellSize_.x);
    SetChildAlongAxis(child, 1, start[1] + (cellSize_.y + spacing_.y) * static_cast<float>(y), cellSize_.y);
  }
}

}  // namespace Engine
