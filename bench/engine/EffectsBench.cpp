// Particles and lines: stepping 10,000 live particles (gravity, size and colour over life) against
// the same update as a plain loop over a struct of arrays, and building 100 camera-facing lines
// of 50 points against the same band built by a plain loop.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/Random.h"
#include "engine/motion/AnimationCurve.h"
#include "engine/motion/Gradient.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

namespace {

using Engine::Color;
using Engine::Vector3;

// Each effect is measured twice, once through the engine's component and once through a
// hand-written loop that sets the cost to compare with. The particle pair shares Shrink and Fade,
// so both evaluate the same curve and gradient; the line pair shares Wave and uses the same eye
// position and widths. Scenes, inputs and output buffers are made before the timed loop, which
// then only updates and fills them. Rates are reported per particle and per line point, so the two
// variants of a pair can be compared directly.
constexpr int kParticles = 10'000;
constexpr float kStep = 1.0f / 60;

Engine::AnimationCurve Shrink() { return Engine::AnimationCurve::Linear(0, 1, 1, 0); }
// White turns to red while alpha falls from 1 to 0; halfway, linear blending gives half-strength
// green and blue at alpha 0.5.
Engine::Gradient Fade() { return Engine::Gradient({{{1, 1, 1, 1}, 0}, {{1, 0, 0, 1}, 1}}, {{1, 0}, {0, 1}}); }

void BM_Particles10k_ours(benchmark::State& state) {
  Engine::SceneManager scenes;
  Engine::Random::InitState(3);
  Engine::ParticleSystem& system = Engine::GameObject::Create("spray").AddComponent<Engine::ParticleSystem>();
  system.Main().maxParticles = kParticles;
  system.Main().startLifetime = 1e6f;  // none die while measured
  system.Main().gravityModifier = 1;
  // No particles come from the emission rate, so the single Emit below sets the count.
  system.Emission().rateOverTime = 0;
  system.SizeOverLifetime().enabled = true;
  system.SizeOverLifetime().size = Engine::MinMaxCurve::OfCurve(Shrink());
  system.ColorOverLifetime().enabled = true;
  system.ColorOverLifetime().color = Engine::MinMaxGradient::OfGradient(Fade());
  system.Emit(kParticles);
  std::vector<float> sizes(kParticles);
  std::vector<Color> colors(kParticles);
  for (auto _ : state) {
    system.Simulate(kStep);
    // What drawing reads of each particle: its size and colour over its life.
    const Engine::ParticleSystem::Arrays& live = system.Live();
    const auto& size = system.SizeOverLifetime().size;
    const auto& color = system.ColorOverLifetime().color;
    for (std::size_t i = 0; i < static_cast<std::size_t>(system.ParticleCount()); ++i) {
      // Share of the life already used: 0 for a new particle, 1 when its life runs out.
      const float t = 1 - live.life[i] / live.startLife[i];
      sizes[i] = live.startSize[i] * size.Evaluate(t, live.random[i]);
      colors[i] = color.Evaluate(t, live.random[i]);
    }
    benchmark::DoNotOptimize(sizes.data());
    benchmark::DoNotOptimize(colors.data());
  }
  state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_Particles10k_ours);

// Keeps each attribute in its own array. There is no expiry test, so the start life has to outlast
// the run for the work per iteration to stay constant.
void BM_Particles10k_plainloop(benchmark::State& state) {
  struct Soa {
    std::vector<Vector3> position, velocity;
    std::vector<float> life, startLife, startSize;
  } p;
  Engine::Random::InitState(3);
  for (int i = 0; i < kParticles; ++i) {
    p.position.push_back(Engine::Random::InsideUnitSphere());
    p.velocity.push_back(Engine::Random::OnUnitSphere() * 5.0f);
    p.life.push_back(1e6f);
    p.startLife.push_back(1e6f);
    p.startSize.push_back(1);
  }
  const Engine::AnimationCurve shrink = Shrink();
  const Engine::Gradient fade = Fade();
  std::vector<float> sizes(kParticles);
  std::vector<Color> colors(kParticles);
  for (auto _ : state) {
    // Velocity change for one step, -9.81 / 60 or about -0.1635, computed once for all particles.
    const Vector3 gravity(0, -9.81f * kStep, 0);
    for (std::size_t i = 0; i < p.life.size(); ++i) {
      p.life[i] -= kStep;
      // Velocity is updated before position, so each move already includes this step's gravity.
      p.velocity[i] += gravity;
      p.position[i] += p.velocity[i] * kStep;
      const float t = 1 - p.life[i] / p.startLife[i];
      sizes[i] = p.startSize[i] * shrink.Evaluate(t);
      colors[i] = fade.Evaluate(t);
    }
    benchmark::DoNotOptimize(sizes.data());
    benchmark::DoNotOptimize(colors.data());
  }
  state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_Particles10k_plainloop);

constexpr int kLines = 100;
constexpr int kPoints = 50;

// Points lie 0.2 apart in x, from 0 to 9.8. The line number shifts the sine and sets z, so no two
// lines coincide.
std::vector<Vector3> Wave(int line) {
  std::vector<Vector3> points;
  for (int i = 0; i < kPoints; ++i)
    points.emplace_back(static_cast<float>(i) * 0.2f, std::sin(static_cast<float>(i + line) * 0.3f),
                        static_cast<float>(line));
  return points;
}

void BM_Lines100_ours(benchmark::State& state) {
  Engine::SceneManager scenes;
  Engine::Camera& camera = Engine::GameObject::Create("Eye").AddComponent<Engine::Camera>();
  camera.GetTransform().SetPosition({5, 2, -20});
  std::vector<Engine::LineRenderer*> lines;
  for (int l = 0; l < kLines; ++l) {
    Engine::LineRenderer& line = Engine::GameObject::Create("line").AddComponent<Engine::LineRenderer>();
    line.SetPositions(Wave(l));
    line.SetStartWidth(0.2f);
    line.SetEndWidth(0.05f);
    lines.push_back(&line);
  }
  for (auto _ : state) {
    // Each line's band depends on where the camera is, so it is prepared for this camera on every
    // iteration.
    for (Engine::LineRenderer* line : lines) line->PrepareFor(camera);
    benchmark::DoNotOptimize(lines.back()->DrawMesh());
  }
  state.SetItemsProcessed(state.iterations() * kLines * kPoints);
}
BENCHMARK(BM_Lines100_ours);

void BM_Lines100_plainloop(benchmark::State& state) {
  std::vector<std::vector<Vector3>> lines;
  for (int l = 0; l < kLines; ++l) lines.push_back(Wave(l));
  const Vector3 eye(5, 2, -20);
  // Two vertices per point, one for each edge of the band. The buffers are reused for each line,
  // so only the last line's data remains.
  std::vector<Vector3> vertices(kPoints * 2);
  std::vector<Color> colors(kPoints * 2);
  std::vector<float> u(kPoints);
  for (auto _ : state) {
    for (const auto& points : lines) {
      float length = 0;
      // The total is needed before the main pass, because width depends on the share of the length
      // covered. It cannot be zero here, since neighbouring points are 0.2 apart in x.
      for (int i = 1; i < kPoints; ++i) length += (points[i] - points[i - 1]).Magnitude();
      float along = 0;
      for (int i = 0; i < kPoints; ++i) {
        if (i > 0) along += (points[i] - points[i - 1]).Magnitude();
        const float t = along / length;
        // Direction from the previous point to the next. The clamps make the first point use
        // points[1] - points[0] and the last one its final segment, without reading past either
        // end.
        const Vector3 tangent = points[std::min(i + 1, kPoints - 1)] - points[std::max(i - 1, 0)];
        // The cross product is perpendicular to both the line and the view direction, which turns
        // the band towards the eye. The factor is half the width: 0.1 at t = 0 and 0.025 at t = 1,
        // matching the widths 0.2 and 0.05 set on the LineRenderer.
        const Vector3 side = Vector3::Cross(tangent, eye - points[i]).Normalized() * ((0.2f - 0.15f * t) * 0.5f);
        vertices[2 * i] = points[i] - side;
        vertices[2 * i + 1] = points[i] + side;
        colors[2 * i] = colors[2 * i + 1] = Color{1, 1, 1, 1};
        u[i] = t;
      }
      benchmark::DoNotOptimize(vertices.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * kLines * kPoints);
}
BENCHMARK(BM_Lines100_plainloop);

}  // namespace
