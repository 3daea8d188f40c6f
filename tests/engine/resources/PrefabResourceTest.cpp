// Prefabs as resources: templates kept out of the scenes, their components, and loads that finish
// in later frames.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/files/ContentFolder.h"
#include "engine/resources/Prefab.h"
#include "engine/resources/ResourceRequest.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "tests/engine/scene/SceneFileTestTypes.h"
#include "tests/support/CapturedDiagnostics.h"
#include "tests/support/HeadlessFrames.h"
#include "tests/support/TempFolder.h"

namespace {

using Engine::GameObject;
using Engine::Resources;
using SceneFileTest::Sign;
using SceneFileTest::Walker;

// Loads prefabs from JSON files in a temporary folder and checks how long the loaded templates
// live and who can see them. A template is shared by its holders and stays out of the scenes;
// Instantiate makes the copy that does appear there. Loading a component type takes the same route
// and returns that component of the template's root. Async loads finish when frames.Run moves the
// frame on, so the tests check a request both before and after a frame. The fixture sets the
// content folder and registers the component types and the prefab kind before a test loads
// anything.
class PrefabResources : public testing::Test {
 protected:
  void SetUp() override {
    Resources::Reset();
    Resources::SetContentFolder(Engine::ContentFolder(folder.Path()));
    SceneFileTest::RegisterTypes();
    Engine::RegisterPrefabKind();
    // Car nests the Wheel prefab under the id "front", and the root of Wheel has the id "wheel".
    // The partner "front/wheel" therefore names an object inside the nested prefab and can be
    // resolved only once that one is loaded too.
    folder.Write("Prefabs/Car.json", R"({"format": "prefab", "version": 1, "root":
      {"id": "body", "name": "Car", "components": [{"type": "Test.Walker", "fields": {"speed": 5, "partner": "front/wheel"}}],
       "children": [{"prefab": "Prefabs/Wheel", "id": "front"}]}})");
    folder.Write("Prefabs/Wheel.json", R"({"format": "prefab", "version": 1, "root":
      {"id": "wheel", "name": "Wheel", "components": [{"type": "Test.Walker", "fields": {"title": "w"}}]}})");
  }
  void TearDown() override { Resources::Reset(); }

  Halvorn::Testing::TempFolder folder;
  Halvorn::Testing::HeadlessFrames frames;
};

TEST_F(PrefabResources, TheTemplateIsSharedWhileHeldAndStaysOutOfTheScenes) {
  std::shared_ptr<GameObject> car = Resources::Load<GameObject>("Prefabs/Car");
  ASSERT_NE(car, nullptr);
  // Holds because car still keeps the template alive; the second load finds the same object.
  EXPECT_EQ(Resources::Load<GameObject>("Prefabs/Car"), car);
  EXPECT_EQ(car->Name(), "Car");
  ASSERT_EQ(car->GetTransform().ChildCount(), 1);  // the nested prefab came through the resource sources
  EXPECT_EQ(GameObject::Find("Car"), nullptr);
  EXPECT_FALSE(car->GetComponent<Walker>()->partnerKnownAtAwake);  // a template never wakes

  // The copy goes into the scene under the name with "(Clone)" added, and unlike the template it
  // wakes, with its partner already set.
  GameObject& instance = Engine::Object::Instantiate(*car);
  EXPECT_EQ(GameObject::Find("Car(Clone)"), &instance);
  EXPECT_TRUE(instance.GetComponent<Walker>()->partnerKnownAtAwake);

  // The handle watches the template without keeping it alive. It has to be taken before the reset,
  // while the pointer is still there.
  Engine::Handle<GameObject> held(car.get());
  car.reset();
  // The check for the released template comes after a full frame, so the test does not ask for it
  // to vanish at the moment of the reset.
  frames.Run();
  EXPECT_FALSE(held);  // nobody holds the template: it went, its instance stays
  EXPECT_EQ(GameObject::Find("Car(Clone)"), &instance);
}

TEST_F(PrefabResources, AComponentTypeGivesThatComponentOfTheSameTemplate) {
  std::shared_ptr<Walker> walker = Resources::Load<Walker>("Prefabs/Car");
  ASSERT_NE(walker, nullptr);
  EXPECT_EQ(walker->speed, 5);
  std::shared_ptr<GameObject> car = Resources::Load<GameObject>("Prefabs/Car");
  // Both loads lead to one template, whichever type was asked for.
  EXPECT_EQ(&walker->GetGameObject(), car.get());
  // From here walker alone holds the template. The frame that follows would remove it if a
  // component did not count as a holder.
  car.reset();
  frames.Run();
  EXPECT_EQ(walker->speed, 5);  // the component holds its template
}

TEST_F(PrefabResources, AComponentTheTemplateLacksOrAMissingPrefabGivesNoneWithAnError) {
  std::string error;
  // Car has a Walker on its root but no Sign, so the prefab itself loads and only the component is
  // missing.
  EXPECT_EQ(Resources::Load<Sign>("Prefabs/Car", error), nullptr);
  EXPECT_EQ(error, "prefab 'Prefabs/Car' has no Test.Sign on its root") << error;

  EXPECT_EQ(Resources::Load<Walker>("Prefabs/Missing", error), nullptr);
  // The string still held the message of the load before; comparing the whole text shows that a
  // new failure replaces it and does not add to it.
  EXPECT_EQ(error, "there is no prefab 'Prefabs/Missing'");

  // Well-formed JSON with the format of a scene, so the refusal comes from the prefab check and
  // not from the JSON parser.
  folder.Write("Prefabs/Broken.json", R"({"format": "scene", "version": 1, "objects": []})");
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  // Called without an error string, the load reports its failure through the diagnostics.
  EXPECT_EQ(Resources::Load<GameObject>("Prefabs/Broken"), nullptr);
  EXPECT_TRUE(diagnostics.Contains("'Prefabs/Broken.json' is not a valid prefab"));
}

TEST_F(PrefabResources, LoadAsyncIsDoneWithTheObjectInTheNextFrame) {
  auto request = Resources::LoadAsync<Walker>("Prefabs/Car");
  EXPECT_FALSE(request->IsDone());
  EXPECT_EQ(request->Progress(), 0.0f);
  EXPECT_EQ(request->Asset(), nullptr);
  frames.Run();
  ASSERT_TRUE(request->IsDone());
  EXPECT_EQ(request->Progress(), 1.0f);
  ASSERT_NE(request->Asset(), nullptr);
  // The request holds the loaded object, so an ordinary load of the same path finds that one.
  EXPECT_EQ(request->Asset(), Resources::Load<Walker>("Prefabs/Car"));
  EXPECT_TRUE(request->Error().empty());
}

// Asks for one load in its first Update and looks at the request in LateUpdate, which is later in
// the same frame. The flag stays set once the request was seen done, and later frames can set it
// too, so it answers for the asking frame only if read before the next one runs.
struct AsksDuringUpdate : Engine::Component {
  std::shared_ptr<Engine::ResourceRequest<GameObject>> request;
  bool doneInItsFrame = false;
  void Update() override {
    if (request) return;
    request = Resources::LoadAsync<GameObject>("Prefabs/Car");
  }
  void LateUpdate() override {
    if (request && !doneInItsFrame) doneInItsFrame = request->IsDone();
  }
};

TEST_F(PrefabResources, LoadAsyncAskedForInUpdateIsNotDoneInThatFrame) {
  AsksDuringUpdate& asker = GameObject::Create("Asker").AddComponent<AsksDuringUpdate>();
  frames.Run();
  ASSERT_NE(asker.request, nullptr);
  EXPECT_FALSE(asker.request->IsDone());
  // Read after the first frame and before the second, so it covers just the frame in which the
  // load was asked for.
  EXPECT_FALSE(asker.doneInItsFrame);
  frames.Run();
  EXPECT_TRUE(asker.request->IsDone());
  EXPECT_NE(asker.request->Asset(), nullptr);
}

TEST_F(PrefabResources, LoadAsyncOfAMissingPathIsDoneWithNoneAndAnError) {
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  auto request = Resources::LoadAsync<GameObject>("Prefabs/Missing");
  // Even a load that is bound to fail is looked at only after a frame: it ends as done, with no
  // object and with the reason.
  frames.Run();
  ASSERT_TRUE(request->IsDone());
  EXPECT_EQ(request->Asset(), nullptr);
  EXPECT_EQ(request->Error(), "there is no prefab 'Prefabs/Missing'");
  EXPECT_TRUE(diagnostics.Contains("there is no prefab 'Prefabs/Missing'"));
}

}  // namespace
