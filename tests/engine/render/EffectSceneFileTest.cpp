// Particle systems, lines and trails read from scene files, and the values that fail a load.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneSource.h"
#include "engine/scene/SceneTypes.h"
#include "tests/support/CapturedDiagnostics.h"
#include "tests/support/CaseNames.h"

namespace {

using Engine::GameObject;

// Loads scenes of a single object from JSON held in a string, then checks the components that
// result or the errors that a bad field raises. Load() wraps a list of components in a scene,
// stores it in `text` and asks the manager for the scene "Text"; the source added under that name
// in the constructor hands the string to the reader. The reader is told the path "Scenes/Sparks",
// which the failure tests look for in the errors. Scene and render types are registered first,
// because the JSON refers to components by type name.
class EffectSceneFiles : public testing::Test {
 protected:
  EffectSceneFiles() {
    Engine::RegisterSceneTypes();
    Engine::RegisterRenderTypes();
    // The callback reads `text` through `this` when a load happens, not when it is added, so one
    // registration serves whatever string Load() has just stored.
    source->Add("Text",
                [this](Engine::Scene, std::string& error) { return reader.BuildScene("Scenes/Sparks", text, error); });
    scenes.SetSceneSource(source);
  }
  // An object "Sparks" with `components`.
  bool Load(const std::string& components) {
    // `components` goes in between the array brackets as it is, so a caller passes bare JSON
    // objects separated by commas.
    text = R"({"format": "scene", "version": 1, "objects": [{"name": "Sparks", "components": [)" + components + "]}]}";
    return scenes.LoadScene("Text", Engine::LoadSceneMode::Additive);
  }

  // The lookup given to the reader finds nothing, whatever name it is asked for, so the JSON in
  // these tests has to stand on its own.
  Engine::SceneFileReader reader{[](std::string_view) -> std::optional<std::string> { return std::nullopt; }};
  std::string text;
  Engine::SceneManager scenes;
  std::shared_ptr<Engine::FunctionSceneSource> source = std::make_shared<Engine::FunctionSceneSource>();
};

TEST_F(EffectSceneFiles, ReadParticleSystemsLinesAndTrails) {
  ASSERT_TRUE(Load(R"(
    {"type": "Engine.ParticleSystem", "fields": {
      "main": {"duration": 2, "loop": false, "maxParticles": 64, "simulationSpace": "World",
               "startLifetime": {"mode": "TwoConstants", "constantMin": 0.5, "constantMax": 1},
               "startColor": {"color": {"r": 1, "g": 0.5, "b": 0, "a": 1}}, "cullingMode": "AlwaysSimulate"},
      "emission": {"rateOverTime": {"constant": 0}, "bursts": [{"time": 0, "count": 20}]},
      "shape": {"shapeType": "Sphere", "radius": 0.25}}},
    {"type": "Engine.LineRenderer", "fields": {"positions": [[0, 0, 0], [1, 2, 3]], "startWidth": 0.1, "textureMode": "Tile"}},
    {"type": "Engine.TrailRenderer", "fields": {"time": 0.75, "emitting": false}})"));
  GameObject* sparks = GameObject::Find("Sparks");
  ASSERT_NE(sparks, nullptr);
  const auto* system = sparks->GetComponent<Engine::ParticleSystem>();
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->Main().duration, 2);
  EXPECT_FALSE(system->Main().loop);
  EXPECT_EQ(system->Main().maxParticles, 64);
  EXPECT_EQ(system->Main().simulationSpace, Engine::ParticleSystemSimulationSpace::World);
  EXPECT_EQ(system->Main().startLifetime.mode, Engine::ParticleSystemCurveMode::TwoConstants);
  // Exact comparison works for this and the other fractions checked here because 0.5, 0.25 and
  // 0.75 have exact binary forms. The line's width of 0.1 has none.
  EXPECT_EQ(system->Main().startLifetime.constantMin, 0.5f);
  // The file gives a single "color" with no mode, and the value is found in colorMax.
  EXPECT_EQ(system->Main().startColor.colorMax, (Engine::Color{1, 0.5f, 0, 1}));
  EXPECT_EQ(system->Emission().rateOverTime.Constant(), 0);
  ASSERT_EQ(system->Emission().bursts.size(), 1u);
  EXPECT_EQ(system->Emission().bursts[0].count, 20);
  EXPECT_EQ(system->Shape().shapeType, Engine::ParticleSystemShapeType::Sphere);
  // The JSON lists no renderer, so this one can only have come with the particle system.
  EXPECT_NE(sparks->GetComponent<Engine::ParticleSystemRenderer>(), nullptr) << "added with the system";
  const auto* line = sparks->GetComponent<Engine::LineRenderer>();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->PositionCount(), 2);
  EXPECT_EQ(line->GetPosition(1), Engine::Vector3(1, 2, 3));
  EXPECT_EQ(line->TextureMode(), Engine::LineTextureMode::Tile);
  const auto* trail = sparks->GetComponent<Engine::TrailRenderer>();
  ASSERT_NE(trail, nullptr);
  EXPECT_EQ(trail->Time(), 0.75f);
  EXPECT_FALSE(trail->Emitting());
}

struct BadSystem {
  const char* name;
  const char* fields;
  // Text that the captured diagnostics must contain: the quoted field for a value that is not
  // allowed, or the unknown word itself for an enum.
  const char* named;  // in the failure
};
std::string CaseName(const BadSystem& c) { return c.name; }
// gtest finds this overload through the type's namespace and prints the case by name in its
// messages; without it the struct would appear as raw bytes.
void PrintTo(const BadSystem& c, std::ostream* os) { *os << c.name; }

class MalformedParticleSystem : public EffectSceneFiles, public testing::WithParamInterface<BadSystem> {};

TEST_P(MalformedParticleSystem, FailsTheLoadNamingFileObjectAndField) {
  // Has to exist before the load, so that the errors raised during it are captured.
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  EXPECT_FALSE(Load(std::string(R"({"type": "Engine.ParticleSystem", "fields": )") + GetParam().fields + "}"));
  // A failed load must leave no half-built object behind.
  EXPECT_EQ(GameObject::Find("Sparks"), nullptr);
  const std::string errors = testing::PrintToString(diagnostics.Messages(Engine::Severity::Error));
  EXPECT_TRUE(diagnostics.Contains("Scenes/Sparks")) << errors;
  EXPECT_TRUE(diagnostics.Contains("Sparks")) << errors;
  EXPECT_TRUE(diagnostics.Contains(GetParam().named)) << errors;
}

// The cases fail for different reasons: a shape type that is valid but lacks the mesh it needs, a
// negative constant, a range from -1 to 2 where only the lower end is negative, and a word that is
// no shape type at all.
INSTANTIATE_TEST_SUITE_P(
    Particles, MalformedParticleSystem,
    testing::Values(
        BadSystem{"MeshShapeWithoutMesh", R"({"shape": {"shapeType": "Mesh"}})", "field 'shape'"},
        BadSystem{"NegativeRate", R"({"emission": {"rateOverTime": {"constant": -3}}})", "field 'rateOverTime'"},
        BadSystem{
            "NegativeDistanceRate",
            R"({"emission": {"rateOverDistance": {"mode": "TwoConstants", "constantMin": -1, "constantMax": 2}}})",
            "field 'rateOverDistance'"},
        BadSystem{"UnknownShape", R"({"shape": {"shapeType": "Donut"}})", "Donut"}),
    Halvorn::Testing::NameOfCase{});

}  // namespace
