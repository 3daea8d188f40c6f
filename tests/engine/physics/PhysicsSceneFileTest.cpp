// Bodies and colliders read from scene files, and the values that fail a load.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneSource.h"
#include "engine/scene/SceneTypes.h"
#include "tests/support/CapturedDiagnostics.h"

namespace {

using Engine::GameObject;
using Engine::RigidBody;
using Engine::Vector3;

class PhysicsSceneFiles : public testing::Test {
 protected:
  PhysicsSceneFiles() {
    Engine::RegisterSceneTypes();
    Engine::RegisterPhysicsTypes();
    source->Add("Text",
                [this](Engine::Scene, std::string& error) { return reader.BuildScene("Scenes/Track", text, error); });
    scenes.SetSceneSource(source);
  }
  bool Load(const std::string& components) {
    text = R"({"format": "scene", "version": 1, "objects": [{"name": "Car", "components": [)" + components + "]}]}";
    return scenes.LoadScene("Text", Engine::LoadSceneMode::Additive);
  }

  Engine::SceneFileReader reader{[](std::string_view) -> std::optional<std::string> { return std::nullopt; }};
  std::string text;
  Engine::SceneManager scenes;
  std::shared_ptr<Engine::FunctionSceneSource> source = std::make_shared<Engine::FunctionSceneSource>();
};

TEST_F(PhysicsSceneFiles, ReadEveryComponentsFields) {
  ASSERT_TRUE(Load(R"(
    {"type": "Engine.RigidBody", "fields": {"mass": 1200, "drag": 0.5, "isKinematic": true, "useGravity": false,
      "constraints": "FreezeRotation", "collisionDetection": "Continuous"}},
    {"type": "Engine.BoxCollider", "fields": {"size": [2, 1, 4], "center": [0, 0.5, 0], "isTrigger": true}},
    {"type": "Engine.SphereCollider", "fields": {"radius": 0.25, "friction": 0.2}},
    {"type": "Engine.CapsuleCollider", "fields": {"radius": 0.3, "height": 1.5, "direction": 2}})"));
  GameObject* car = GameObject::Find("Car");
  ASSERT_NE(car, nullptr);
  const RigidBody& body = *car->GetComponent<RigidBody>();
  EXPECT_FLOAT_EQ(body.Mass(), 1200);
  EXPECT_FLOAT_EQ(body.Drag(), 0.5f);
  EXPECT_TRUE(body.IsKinematic());
  EXPECT_FALSE(body.UseGravity());
  EXPECT_EQ(body.Constraints(), Engine::RigidBodyConstraints::FreezeRotation);
  EXPECT_EQ(body.CollisionDetection(), Engine::CollisionDetectionMode::Continuous);
  const auto& box = *car->GetComponent<Engine::BoxCollider>();
  EXPECT_EQ(box.Size(), Vector3(2, 1, 4));
  EXPECT_EQ(box.Center(), Vector3(0, 0.5f, 0));
  EXPECT_TRUE(box.IsTrigger());
  EXPECT_FLOAT_EQ(car->GetComponent<Engine::SphereCollider>()->Friction(), 0.2f);
  EXPECT_EQ(car->GetComponent<Engine::CapsuleCollider>()->Direction(), 2);
}

struct BadField {
  const char* name;
  const char* component;
  const char* field;  // named in the failure
};

class MalformedPhysicsFields : public PhysicsSceneFiles, public testing::WithParamInterface<BadField> {};

TEST_P(MalformedPhysicsFields, FailTheLoadNamingFileObjectAndField) {
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  GameObject::Create("Kept");
  EXPECT_FALSE(Load(GetParam().component));
  EXPECT_EQ(GameObject::Find("Car"), nullptr);
  EXPECT_NE(GameObject::Find("Kept"), nullptr);
  ASSERT_TRUE(diagnostics.Contains("Scenes/Track"))
      << testing::PrintToString(diagnostics.Messages(Engine::Severity::Error));
  EXPECT_TRUE(diagnostics.Contains("Car"));
  EXPECT_TRUE(diagnostics.Contains(std::string("'") + GetParam().field + "'"))
      << testing::PrintToString(diagnostics.Messages(Engine::Severity::Error));
}

INSTANTIATE_TEST_SUITE_P(
    Physics, MalformedPhysicsFields,
    testing::Values(
        BadField{"ZeroMass", R"({"type": "Engine.RigidBody", "fields": {"mass": 0}})", "mass"},
        BadField{"NegativeMass", R"({"type": "Engine.RigidBody", "fields": {"mass": -3}})", "mass"},
        BadField{"NegativeDrag", R"({"type": "Engine.RigidBody", "fields": {"drag": -1}})", "drag"},
        BadField{"NegativeBoxSide", R"({"type": "Engine.BoxCollider", "fields": {"size": [1, -1, 1]}})", "size"},
        BadField{"NegativeRadius", R"({"type": "Engine.SphereCollider", "fields": {"radius": -0.5}})", "radius"},
        BadField{"CapsuleAxis", R"({"type": "Engine.CapsuleCollider", "fields": {"direction": 3}})", "direction"},
        BadField{"NoMesh", R"({"type": "Engine.MeshCollider"})", "mesh"}),
    [](const auto& info) { return std::string(info.param.name); });

struct SettingsCase {
  const char* name;
  const char* text;
  bool loads;
};

class PhysicsSettingsFiles : public testing::TestWithParam<SettingsCase> {};

TEST_P(PhysicsSettingsFiles, ReadOrSayWhatIsWrong) {
  Engine::Layers::SetName(8, "Car");
  Engine::PhysicsSettings settings;
  settings.gravity = {1, 2, 3};
  std::string error;
  EXPECT_EQ(Engine::PhysicsSettings::FromText(GetParam().text, settings, error), GetParam().loads) << error;
  if (GetParam().loads) {
    EXPECT_EQ(settings.gravity, Vector3(0, -20, 0));
    EXPECT_FALSE(settings.LayersCollide(8, 9));
    EXPECT_FALSE(settings.LayersCollide(9, 8));
    EXPECT_TRUE(settings.LayersCollide(8, 8));
    EXPECT_FALSE(settings.queriesHitTriggers);
  } else {
    EXPECT_EQ(settings.gravity, Vector3(1, 2, 3));  // untouched
    EXPECT_FALSE(error.empty());
  }
  Engine::Layers::Reset();
}

INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsSettingsFiles,
    testing::Values(SettingsCase{"Complete", R"({"format": "physics", "version": 1, "gravity": [0, -20, 0],
                     "queriesHitTriggers": false, "ignoredLayerPairs": [["Car", 9]]})",
                                 true},
                    SettingsCase{"UnknownLayer",
                                 R"({"format": "physics", "version": 1, "ignoredLayerPairs": [["Boat", 9]]})", false},
                    SettingsCase{"LayerOutOfRange",
                                 R"({"format": "physics", "version": 1, "ignoredLayerPairs": [[8, 32]]})", false},
                    SettingsCase{"GravityNotThreeNumbers",
                                 R"({"format": "physics", "version": 1, "gravity": [0, "down"]})", false},
                    SettingsCase{"WrongFormat", R"({"format": "layers", "version": 1})", false},
                    SettingsCase{"NotJson", R"({"format": "physics", )", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
