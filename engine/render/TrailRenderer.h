#pragma once
// Draws a band behind its moving object, facing each camera: while emitting, the object's
// position is added as a point whenever it has moved MinVertexDistance from the last one, and
// each point lives Time() seconds of scaled time. Along the trail, from the object back to the
// oldest point, the width runs from StartWidth to EndWidth and the colour from StartColor to
// EndColor, so an end colour of alpha 0 fades the trail out over its time. The particle slot of
// the frame ages the points (see ParticleSimulation).

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/LineStrip.h"
#include "engine/render/Renderer.h"

namespace Engine {

class TrailRenderer final : public Renderer {
 public:
  TrailRenderer();
  TrailRenderer(const TrailRenderer& other);

  float Time() const { return time_; }  // seconds a point lives
  void SetTime(float seconds) { time_ = seconds; }
  float StartWidth() const { return startWidth_; }
  void SetStartWidth(float metres) { startWidth_ = metres; }
  float EndWidth() const { return endWidth_; }
  void SetEndWidth(float metres) { endWidth_ = metres; }
  Color StartColor() const { return startColor_; }
  void SetStartColor(const Color& color) { startColor_ = color; }
  Color EndColor() const { return endColor_; }
  void SetEndColor(const Color& color) { endColor_ = color; }
  float MinVertexDistance() const { return minVertexDistance_; }
  void SetMinVertexDistance(float metres) { minVertexDistance_ = metres; }
  // Off: no new points; the ones there live out their time.
  bool Emitting() const { return emitting_; }
  void SetEmitting(bool emitting) { emitting_ = emitting; }

  // Drops every point.
  void Clear();
  int PositionCount() const { return static_cast<int>(points_.size()); }

  // Ages the points by `seconds` and adds the object's position as emitting says.
  void Advance(float seconds);

  void PrepareFor(const Camera& camera) override;
  const Engine::Mesh* DrawMesh() const override { return drawable_ ? &strip_.GetMesh() : nullptr; }

 protected:
  void OnEnable() override;

 private:
  struct Point {
    Vector3 position;
    float age = 0;
  };

  float time_ = 5;
  float startWidth_ = 1;
  float endWidth_ = 1;
  Color startColor_{1, 1, 1, 1};
  Color endColor_{1, 1, 1, 1};
  float minVertexDistance_ = 0.1f;
  bool emitting_ = true;

  std::vector<Point> points_;  // oldest first
  std::vector<LinePoint> band_;
  LineStrip strip_;
  bool drawable_ = false;
};

}  // namespace Engine
