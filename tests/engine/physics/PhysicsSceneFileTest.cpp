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
#include "engine/physics/SpringJoint.h"
#include "engine/physics/WheelCollider.h"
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

// Loads short scene texts through a real SceneManager and checks either the components they
// produce or the errors they report. Load wraps a fragment of component JSON in a one-object scene
// and stores it in text; the source's callback then hands that text to the reader under the path
// "Scenes/Track". Good fragments are checked by finding the built objects and reading their
// components back, bad ones by the captured diagnostics and by what is left in the scene. The
// settings tests at the end use no scene: they parse physics settings text straight into a struct
// and check the result or the error.
class PhysicsSceneFiles : public testing::Test {
 protected:
  PhysicsSceneFiles() {
    Engine::RegisterSceneTypes();
    Engine::RegisterPhysicsTypes();
    // The callback reads text when the load runs, not when it is registered, so Load must fill
    // text before it calls LoadScene. Errors carry the path "Scenes/Track" and not the registered
    // name "Text", and the malformed cases look for that path.
    source->Add("Text",
                [this](Engine::Scene, std::string& error) { return reader.BuildScene("Scenes/Track", text, error); });
    scenes.SetSceneSource(source);
  }
  bool Load(const std::string& components) {
    // The suffix closes the components array, the object, the objects array and the scene. A
    // fragment may therefore close the car's own array and object and open a second object, as
    // long as it leaves that last one open in the same way.
    text = R"({"format": "scene", "version": 1, "objects": [{"id": "car", "name": "Car", "components": [)" +
           components + "]}]}";
    // Additive keeps the objects that exist before the load, which the check on "Kept" depends on.
    return scenes.LoadScene("Text", Engine::LoadSceneMode::Additive);
  }

  // The lookup finds nothing whatever it is asked for, so each scene text here has to be complete
  // in itself.
  Engine::SceneFileReader reader{[](std::string_view) -> std::optional<std::string> { return std::nullopt; }};
  std::string text;
  // Declared after reader and text so that it is destroyed before them; the source's callback
  // reaches both through this.
  Engine::SceneManager scenes;
  std::shared_ptr<Engine::FunctionSceneSource> source = std::make_shared<Engine::FunctionSceneSource>();
};

TEST_F(PhysicsSceneFiles, ReadEveryComponentsFields) {
  // Booleans, numbers, vectors and enums written by name are mixed here, so each kind of field
  // conversion is passed through at least once.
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
  // 2 is the highest axis tried that loads; the malformed cases below show that 3 is refused.
  EXPECT_EQ(car->GetComponent<Engine::CapsuleCollider>()->Direction(), 2);
}

TEST_F(PhysicsSceneFiles, ReadWheelsAndSpringJoints) {
  // This fragment ends the car after its spring joint and starts a second object, "arm". The arm's
  // joint refers to the car by its id, "car", not by its name, "Car".
  ASSERT_TRUE(Load(R"(
    {"type": "Engine.RigidBody"},
    {"type": "Engine.WheelCollider", "fields": {"radius": 0.35, "suspensionDistance": 0.2, "spring": 30000,
      "damper": 4000, "targetPosition": 0.4, "motorTorque": 100, "steerAngle": -10, "center": [0, 0.1, 0],
      "sidewaysFriction": {"extremumSlip": 0.3, "extremumValue": 1.2, "asymptoteSlip": 0.6, "asymptoteValue": 0.7,
                           "stiffness": 0.5}}},
    {"type": "Engine.SpringJoint", "fields": {"connectedAnchor": [1, 2, 3], "spring": 2000, "damper": 5,
      "minDistance": 0.5, "maxDistance": 1}}]},
    {"id": "arm", "name": "Arm", "components": [{"type": "Engine.RigidBody"},
      {"type": "Engine.SpringJoint", "fields": {"connectedBody": "car", "anchor": [0, 1, 0]}})"));
  GameObject* car = GameObject::Find("Car");
  ASSERT_NE(car, nullptr);
  const auto& wheel = *car->GetComponent<Engine::WheelCollider>();
  EXPECT_FLOAT_EQ(wheel.Radius(), 0.35f);
  EXPECT_FLOAT_EQ(wheel.SuspensionDistance(), 0.2f);
  EXPECT_FLOAT_EQ(wheel.TargetPosition(), 0.4f);
  EXPECT_FLOAT_EQ(wheel.SteerAngle(), -10);
  EXPECT_EQ(wheel.Center(), Vector3(0, 0.1f, 0));
  // The five values all differ, so two fields swapped while reading would fail the comparison.
  EXPECT_EQ(wheel.SidewaysFriction(), (Engine::WheelFrictionCurve{0.3f, 1.2f, 0.6f, 0.7f, 0.5f}));
  EXPECT_EQ(wheel.ForwardFriction(), Engine::WheelFrictionCurve{}) << "an absent curve keeps its defaults";
  const auto& spring = *car->GetComponent<Engine::SpringJoint>();
  // The car's joint names no connected body, so it is tied to the world and connectedAnchor is
  // kept as written.
  EXPECT_EQ(spring.ConnectedBody(), nullptr);
  EXPECT_EQ(spring.ConnectedAnchor(), Vector3(1, 2, 3));
  EXPECT_FLOAT_EQ(spring.MaxDistance(), 1);
  const auto& arm = *GameObject::Find("Arm")->GetComponent<Engine::SpringJoint>();
  // The id of an object in the file resolves to the RigidBody on that object, and it must be the
  // very same instance, not an equal one.
  EXPECT_EQ(arm.ConnectedBody(), car->GetComponent<RigidBody>());
  EXPECT_EQ(arm.Anchor(), Vector3(0, 1, 0));
}

struct BadField {
  const char* name;
  const char* component;
  // Fields inside a friction curve are given with their dotted path, except where the number
  // itself cannot be converted: there the bare key is expected.
  const char* field;  // named in the failure
};

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class MalformedPhysicsFields : public PhysicsSceneFiles, public testing::WithParamInterface<BadField> {};

TEST_P(MalformedPhysicsFields, FailTheLoadNamingFileObjectAndField) {
  // Has to exist before the load so that the load's errors are captured.
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  // Made before the load, to show that a failed load removes what it built itself and leaves
  // earlier objects alone.
  GameObject::Create("Kept");
  EXPECT_FALSE(Load(GetParam().component));
  EXPECT_EQ(GameObject::Find("Car"), nullptr);
  EXPECT_NE(GameObject::Find("Kept"), nullptr);
  ASSERT_TRUE(diagnostics.Contains("Scenes/Track"))
      << testing::PrintToString(diagnostics.Messages(Engine::Severity::Error));
  EXPECT_TRUE(diagnostics.Contains("Car"));
  // The quotes are part of the search, so a longer field name that merely contains this one does
  // not pass.
  EXPECT_TRUE(diagnostics.Contains(std::string("'") + GetParam().field + "'"))
      << testing::PrintToString(diagnostics.Messages(Engine::Severity::Error));
}

// Some cases sit on a limit and others well past it: a mass or wheel radius of 0 already fails, as
// does a capsule axis of 3. "NoMesh" fails for a field that is absent. 1e39 is valid JSON but
// above the largest float, about 3.4e38. "JointToItself" uses "car" because that is the id Load
// gives the object holding the joint. "JointMinAboveMax" has two fields that are each fine alone,
// 2 and 1, and is reported under the minimum.
INSTANTIATE_TEST_SUITE_P(
    Physics, MalformedPhysicsFields,
    testing::Values(
        BadField{"ZeroMass", R"({"type": "Engine.RigidBody", "fields": {"mass": 0}})", "mass"},
        BadField{"NegativeMass", R"({"type": "Engine.RigidBody", "fields": {"mass": -3}})", "mass"},
        BadField{"NegativeDrag", R"({"type": "Engine.RigidBody", "fields": {"drag": -1}})", "drag"},
        BadField{"NegativeBoxSide", R"({"type": "Engine.BoxCollider", "fields": {"size": [1, -1, 1]}})", "size"},
        BadField{"NegativeRadius", R"({"type": "Engine.SphereCollider", "fields": {"radius": -0.5}})", "radius"},
        BadField{"CapsuleAxis", R"({"type": "Engine.CapsuleCollider", "fields": {"direction": 3}})", "direction"},
        BadField{"NoMesh", R"({"type": "Engine.MeshCollider"})", "mesh"},
        BadField{"ZeroWheelRadius", R"({"type": "Engine.WheelCollider", "fields": {"radius": 0}})", "radius"},
        BadField{"NegativeWheelRadius", R"({"type": "Engine.WheelCollider", "fields": {"radius": -0.3}})", "radius"},
        BadField{"TargetBeyondTravel", R"({"type": "Engine.WheelCollider", "fields": {"targetPosition": 1.5}})",
                 "targetPosition"},
        BadField{"ZeroCurveSlip", R"({"type": "Engine.WheelCollider",
                             "fields": {"forwardFriction": {"extremumSlip": 0}}})",
                 "forwardFriction.extremumSlip"},
        BadField{"NegativeCurveSlip", R"({"type": "Engine.WheelCollider",
                             "fields": {"sidewaysFriction": {"asymptoteSlip": -1}}})",
                 "sidewaysFriction.asymptoteSlip"},
        BadField{"CurveValueBeyondFloat", R"({"type": "Engine.WheelCollider",
                             "fields": {"sidewaysFriction": {"extremumValue": 1e39}}})",
                 "extremumValue"},
        BadField{"JointToItself", R"({"type": "Engine.RigidBody"},
                             {"type": "Engine.SpringJoint", "fields": {"connectedBody": "car"}})",
                 "connectedBody"},
        BadField{"NegativeJointSpring", R"({"type": "Engine.SpringJoint", "fields": {"spring": -5}})", "spring"},
        BadField{"JointMinAboveMax", R"({"type": "Engine.SpringJoint",
                             "fields": {"minDistance": 2, "maxDistance": 1}})",
                 "minDistance"}),
    [](const auto& info) { return std::string(info.param.name); });

struct SettingsCase {
  const char* name;
  const char* text;
  // Both the expected result of the parse and the switch between the two sets of checks below.
  bool loads;
};

class PhysicsSettingsFiles : public testing::TestWithParam<SettingsCase> {};

TEST_P(PhysicsSettingsFiles, ReadOrSayWhatIsWrong) {
  // Layer names are shared by the whole process. The name must be set before parsing, because the
  // complete case refers to layer 8 as "Car".
  Engine::Layers::SetName(8, "Car");
  Engine::PhysicsSettings settings;
  // A gravity that none of the texts contain, so a failed parse that still wrote to settings would
  // show.
  settings.gravity = {1, 2, 3};
  std::string error;
  EXPECT_EQ(Engine::PhysicsSettings::FromText(GetParam().text, settings, error), GetParam().loads) << error;
  if (GetParam().loads) {
    EXPECT_EQ(settings.gravity, Vector3(0, -20, 0));
    // The text lists the pair once, as "Car" and 9, mixing a name with a number. Ignoring it must
    // work in both orders, and layer 8 must still collide with itself.
    EXPECT_FALSE(settings.LayersCollide(8, 9));
    EXPECT_FALSE(settings.LayersCollide(9, 8));
    EXPECT_TRUE(settings.LayersCollide(8, 8));
    EXPECT_FALSE(settings.queriesHitTriggers);
  } else {
    EXPECT_EQ(settings.gravity, Vector3(1, 2, 3));  // untouched
    EXPECT_FALSE(error.empty());
  }
  // Without this, the name given to layer 8 would carry over into later tests in the same process.
  Engine::Layers::Reset();
}

// The failing texts break at different depths: cut-off JSON, another format name, a gravity with
// two entries, a layer name nobody registered, and layer number 32.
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
