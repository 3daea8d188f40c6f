#pragma once
// Draws a band through its points, turned to face each camera that draws it. Points are in world
// space, or in the object's space when UseWorldSpace() is off. The width runs from StartWidth to
// EndWidth along the line's length, or follows the width curve over 0..1 when one is set; both
// times WidthMultiplier. The colour runs from StartColor to EndColor, or follows the colour
// gradient when one is set. The material's texture is stretched once over the whole line, or
// tiled once per metre; its offset scrolls through the material copy (Material()).
//
// A line with fewer than two points, a width that is zero everywhere or not finite, or a point
// that is not finite draws nothing and warns once for that renderer.

#include <optional>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/motion/AnimationCurve.h"
#include "engine/motion/Gradient.h"
#include "engine/render/LineStrip.h"
#include "engine/render/Renderer.h"

namespace Engine {

enum class LineTextureMode { Stretch, Tile };

class LineRenderer final : public Renderer {
 public:
  LineRenderer();
  LineRenderer(const LineRenderer& other);

  // The material every line starts with ("Lines/Default").
  static const std::shared_ptr<Engine::Material>& DefaultMaterial();

  int PositionCount() const { return static_cast<int>(positions_.size()); }
  // New points are at the origin.
  void SetPositionCount(int count);
  Vector3 GetPosition(int index) const;
  // Ignored for an index outside the points.
  void SetPosition(int index, const Vector3& position);
  const std::vector<Vector3>& Positions() const { return positions_; }
  void SetPositions(std::vector<Vector3> positions) { positions_ = std::move(positions); }

  bool UseWorldSpace() const { return useWorldSpace_; }
  void SetUseWorldSpace(bool world);

  float StartWidth() const { return startWidth_; }
  void SetStartWidth(float metres) { startWidth_ = metres; }
  float EndWidth() const { return endWidth_; }
  void SetEndWidth(float metres) { endWidth_ = metres; }
  float WidthMultiplier() const { return widthMultiplier_; }
  void SetWidthMultiplier(float factor) { widthMultiplier_ = factor; }
  const std::optional<AnimationCurve>& WidthCurve() const { return widthCurve_; }
  void SetWidthCurve(std::optional<AnimationCurve> curve) { widthCurve_ = std::move(curve); }

  Color StartColor() const { return startColor_; }
  void SetStartColor(const Color& color) { startColor_ = color; }
  Color EndColor() const { return endColor_; }
  void SetEndColor(const Color& color) { endColor_ = color; }
  const std::optional<Gradient>& ColorGradient() const { return gradient_; }
  void SetColorGradient(std::optional<Gradient> gradient) { gradient_ = std::move(gradient); }

  LineTextureMode TextureMode() const { return textureMode_; }
  void SetTextureMode(LineTextureMode mode) { textureMode_ = mode; }

  void PrepareFor(const Camera& camera) override;
  const Engine::Mesh* DrawMesh() const override { return drawable_ ? &strip_.GetMesh() : nullptr; }

 private:
  // The points as the band takes them; false (warned once) when the line cannot be drawn.
  bool Gather();

  std::vector<Vector3> positions_;
  bool useWorldSpace_ = true;
  float startWidth_ = 1;
  float endWidth_ = 1;
  float widthMultiplier_ = 1;
  std::optional<AnimationCurve> widthCurve_;
  Color startColor_{1, 1, 1, 1};
  Color endColor_{1, 1, 1, 1};
  std::optional<Gradient> gradient_;
  LineTextureMode textureMode_ = LineTextureMode::Stretch;

  std::vector<LinePoint> points_;
  LineStrip strip_;
  bool drawable_ = false;
  bool warned_ = false;
};

}  // namespace Engine
