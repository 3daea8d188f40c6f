/*
 * Builds scenes and prefabs from JSON text and checks the objects, fields, references and event
 * bindings that come out, as well as the messages for text that is refused. A test puts its text
 * in the fixture, and the scene source hands it to the reader when the manager loads "Text";
 * prefabs are looked up by path in a map. Some tests call the reader directly, to set its limits
 * or to get the error as a string instead of a diagnostic. References are resolved before
 * components wake, which the Walker's partnerKnownAtAwake flag is used to confirm. The last test
 * replaces the in-memory source with real files.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "engine/scene/ContentScenes.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "tests/engine/scene/SceneFileTestTypes.h"
#include "tests/support/CapturedDiagnostics.h"
#include "tests/support/TempFolder.h"

namespace {

using Engine::GameObject;
using Engine::LoadSceneMode;
using Engine::Object;
using Engine::Vector3;
using SceneFileTest::Sign;
using SceneFileTest::Walker;

// The ids "body" and "wheel" belong to the prefab, so several instances can stand in one scene
// without clashing. The body's partner names the wheel, which shows whether inner references stay
// within an instance.
const char* kPrefabCar = R"({"format": "prefab", "version": 1, "root":
  {"id": "body", "name": "Car", "components": [{"type": "Test.Walker", "fields": {"speed": 5, "partner": "wheel"}}],
   "children": [{"id": "wheel", "name": "Wheel", "components": [{"type": "Test.Walker", "fields": {"title": "w"}}]}]}})";

// Scenes are texts held by the test; prefabs come from an in-memory table.
class SceneFiles : public testing::Test {
 protected:
  SceneFiles() {
    SceneFileTest::RegisterTypes();
    // Gives the tests a named layer to refer to. The table is static, so the destructor resets it.
    Engine::Layers::SetName(5, "Water");
    prefabs["Prefabs/Car"] = kPrefabCar;
    // A prefab whose root is an instance of itself; it can only be stopped by the reader's nesting
    // limit.
    prefabs["Prefabs/Loop"] = R"({"format": "prefab", "version": 1, "root": {"prefab": "Prefabs/Loop"}})";
    // The text is read when the load runs, so a test can change it between loads without adding
    // the scene again.
    source->Add("Text",
                [this](Engine::Scene, std::string& error) { return reader.BuildScene("Scenes/Text", text, error); });
    scenes.SetSceneSource(source);
  }

  // Loads beside the scenes already there, which therefore stay searchable by name.
  bool Load(std::string sceneText) {
    text = std::move(sceneText);
    return scenes.LoadScene("Text", LoadSceneMode::Additive);
  }
  // Takes zero or more objects as JSON text, separated by commas, and puts them in a valid scene
  // file.
  static std::string Scene(const std::string& objects) {
    return R"({"format": "scene", "version": 1, "objects": [)" + objects + "]}";
  }
  // The path must lead to an active object that carries a Walker, since the result is returned as
  // a reference. Inactive objects have to be reached through a transform or the scene's roots
  // instead.
  Walker& WalkerOf(const char* path) {
    GameObject* object = GameObject::Find(path);
    EXPECT_NE(object, nullptr) << path;
    return *object->GetComponent<Walker>();
  }

  // The transparent comparison lets the lookup below search with a string_view without building a
  // string first.
  std::map<std::string, std::string, std::less<>> prefabs;
  // An empty result means that there is no such prefab, which the reader turns into its "not
  // found" error.
  Engine::SceneFileReader reader{[this](std::string_view path) -> std::optional<std::string> {
    auto it = prefabs.find(path);
    return it == prefabs.end() ? std::nullopt : std::optional<std::string>(it->second);
  }};
  std::string text;
  Engine::SceneManager scenes;
  std::shared_ptr<Engine::FunctionSceneSource> source = std::make_shared<Engine::FunctionSceneSource>();
  ~SceneFiles() override { Engine::Layers::Reset(); }
};

TEST_F(SceneFiles, BuildsObjectsWithTypedFieldsAndResolvedReferences) {
  // A refers to "b" and "c" before either has been described, so ids can only be resolved once the
  // whole tree has been read.
  ASSERT_TRUE(Load(Scene(R"(
    {"id": "a", "name": "A", "layer": 3, "tag": "Player",
     "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
     "components": [{"type": "Test.Walker", "id": "a-walker", "fields": {
        "speed": 2.5, "steps": -4, "brave": true, "title": "Lead", "mood": "Angry",
        "heading": {"x": 0, "y": 1, "z": 0}, "tint": [1, 0.5, 0, 1], "path": [3, 1, 2],
        "stats": {"hp": 7, "marks": [0.5, 1]}, "spare": {"marks": [2]}, "reserves": [{"hp": 1}, null],
        "friendObject": "b", "partner": "b", "crowd": ["a-walker", "b", "c"]}}],
     "children": [
       {"id": "b", "name": "B", "active": false, "components": [{"type": "Test.Walker", "enabled": false}]},
       {"id": "c", "name": "C", "components": [{"type": "Test.OldSign", "fields": {"text": "hi"}},
                                              {"type": "Test.Walker"}]}]},
    {"name": "D", "layer": "Water"})")));
  Walker& a = WalkerOf("A");
  GameObject& objectA = a.GetGameObject();
  EXPECT_EQ(objectA.Layer(), 3);
  // A layer is not inherited: C sits under A, which is on layer 3, and still gets 0.
  EXPECT_EQ(GameObject::Find("A/C")->Layer(), 0);
  EXPECT_EQ(GameObject::Find("D")->Layer(), 5);
  EXPECT_EQ(objectA.Tag(), "Player");
  EXPECT_EQ(objectA.GetTransform().Position(), (Vector3{1, 2, 3}));
  // Rotations are given in degrees, and 90 about the y axis turns forward into right, which fixes
  // the direction of the turn as well.
  EXPECT_EQ(objectA.GetTransform().Forward(), Vector3::Right());
  EXPECT_EQ(objectA.GetTransform().LocalScale(), (Vector3{2, 2, 2}));
  EXPECT_EQ(a.speed, 2.5f);
  EXPECT_EQ(a.steps, -4);
  EXPECT_TRUE(a.brave);
  EXPECT_EQ(a.title, "Lead");
  EXPECT_EQ(a.mood, SceneFileTest::Mood::Angry);
  // The heading is written as an object with x, y and z while the position above is an array; both
  // forms are accepted.
  EXPECT_EQ(a.heading, Vector3::Up());
  EXPECT_EQ(a.tint, (Engine::Color{1, 0.5f, 0, 1}));
  EXPECT_EQ(a.path, (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(a.stats.hp, 7);
  EXPECT_EQ(a.stats.marks, (std::vector<float>{0.5f, 1}));
  // A held record takes the file's fields over what it held.
  ASSERT_NE(a.spare, nullptr);
  // The file gives no hp for this record, so the 3 is what the Walker already held, while the
  // marks are the file's own.
  EXPECT_EQ(a.spare->hp, 3);
  EXPECT_EQ(a.spare->marks, (std::vector<float>{2}));
  ASSERT_EQ(a.reserves.size(), 2u);
  ASSERT_NE(a.reserves[0], nullptr);
  EXPECT_EQ(a.reserves[0]->hp, 1);
  // A null in a list keeps its place as an empty entry and is not dropped, so later indexes stay
  // the same.
  EXPECT_EQ(a.reserves[1], nullptr);

  // B is inactive, and GameObject::Find skips inactive objects, so it is reached through its
  // parent's transform.
  ASSERT_NE(objectA.GetTransform().Find("B"), nullptr);
  GameObject* b = &objectA.GetTransform().Find("B")->GetGameObject();
  EXPECT_FALSE(b->ActiveSelf());
  EXPECT_FALSE(b->GetComponent<Walker>()->Enabled());
  // The same id "b" gives the object here and its Walker in the next check: the type of the field
  // decides which one is meant.
  EXPECT_EQ(a.friendObject.Get(), b);
  EXPECT_EQ(a.partner.Get(), b->GetComponent<Walker>());  // an object id stands for its component
  ASSERT_EQ(a.crowd.size(), 3u);
  // The list mixes a component's own id with the ids of objects, and keeps the order of the file.
  EXPECT_EQ(a.crowd[0].Get(), &a);
  EXPECT_EQ(a.crowd[2].Get(), WalkerOf("A/C").GetGameObject().GetComponent<Walker>());
  EXPECT_EQ(WalkerOf("A/C").GetComponent<Sign>()->text, "hi");  // by former type name
  EXPECT_TRUE(a.partnerKnownAtAwake);
}

TEST_F(SceneFiles, EventBindingsCallRegisteredMethods) {
  // Only the second binding names a component. In the others the method is found from the target
  // alone, and SetActive shows that it may belong to the object itself. An argument is read as the
  // type that the method takes, so "a" reaches Greet as A's Walker.
  ASSERT_TRUE(Load(Scene(R"(
    {"id": "a", "name": "A", "components": [{"type": "Test.Walker", "fields": {"onArrive": [
        {"target": "b", "method": "Open"},
        {"target": "b", "component": "Test.Walker", "method": "Say", "argument": "hello"},
        {"target": "b", "method": "Greet", "argument": "a"},
        {"target": "c", "method": "SetActive", "argument": false}]}}]},
    {"id": "b", "name": "B", "components": [{"type": "Test.Walker"}]},
    {"id": "c", "name": "C"})")));
  Walker& a = WalkerOf("A");
  Walker& b = WalkerOf("B");
  GameObject* c = GameObject::Find("C");
  EXPECT_EQ(a.onArrive.Count(), 4u);
  a.onArrive.Invoke();
  EXPECT_EQ(b.opened, 1);
  EXPECT_EQ(b.said, "hello");
  EXPECT_EQ(b.greeted, &a);
  EXPECT_FALSE(c->ActiveSelf());

  // The binding holds on to its target without keeping it alive, so once the frame has ended three
  // of the four targets are gone.
  Object::Destroy(b.GetGameObject());
  scenes.EndOfFrame();
  a.onArrive.Invoke();  // the destroyed target is skipped
}

TEST_F(SceneFiles, PrefabInstancesKeepTheirOwnReferencesAndTakeOverrides) {
  // An override without a target applies to the prefab's root, and one with a target names an
  // object by its id inside the prefab. The instance's own name, transform and active flag replace
  // those of the root.
  ASSERT_TRUE(Load(Scene(R"(
    {"prefab": "Prefabs/Car", "id": "car1", "name": "Red", "transform": {"position": [5, 0, 0]},
     "overrides": [{"component": "Test.Walker", "fields": {"speed": 9}},
                   {"target": "wheel", "component": "Test.Walker", "fields": {"title": "front", "partner": "car2"}}]},
    {"prefab": "Prefabs/Car", "id": "car2", "name": "Blue", "active": false},
    {"name": "Watcher", "components": [{"type": "Test.Walker", "fields": {"partner": "car1/wheel"}}]})")));
  Walker& red = WalkerOf("Red");
  Walker& redWheel = WalkerOf("Red/Wheel");
  GameObject* blue = nullptr;
  // Blue is inactive, so a search by name would miss it, and the roots of the scene are gone
  // through instead.
  for (GameObject* root : scenes.GetSceneByName("Text").GetRootGameObjects())
    if (root->Name() == "Blue") blue = root;
  ASSERT_NE(blue, nullptr);
  EXPECT_FALSE(blue->ActiveSelf());
  Walker& blueCar = *blue->GetComponent<Walker>();
  EXPECT_EQ(red.GetTransform().Position(), (Vector3{5, 0, 0}));
  EXPECT_EQ(red.speed, 9);
  // The speed of 9 was given to Red alone; Blue still has the prefab's 5, so an override does not
  // reach other instances.
  EXPECT_EQ(blueCar.speed, 5);
  EXPECT_EQ(red.partner.Get(), &redWheel);  // each instance's inner reference points into itself
  EXPECT_EQ(blueCar.partner.Get(), blue->GetTransform().GetChild(0)->GetGameObject().GetComponent<Walker>());
  EXPECT_EQ(redWheel.title, "front");
  // An override is written in the scene, so its "car2" is looked up among the scene's ids, even
  // though that instance comes later in the file.
  EXPECT_EQ(redWheel.partner.Get(), &blueCar);
  // From outside, a part of an instance is named by the instance's id, a slash and the part's id
  // in the prefab.
  EXPECT_EQ(WalkerOf("Watcher").partner.Get(), &redWheel);
}

TEST_F(SceneFiles, RuntimePrefabInstanceWakesOnlyWhenComplete) {
  // The parent is already active, so the car is able to wake as soon as it hangs there. Its Awake
  // must still find the partner resolved.
  Engine::Transform& parent = GameObject::Create("Parent").GetTransform();
  std::string error;
  GameObject* car = reader.InstantiatePrefab("Prefabs/Car", &parent, error);
  ASSERT_NE(car, nullptr) << error;
  EXPECT_EQ(car->GetTransform().Parent(), &parent);
  EXPECT_TRUE(car->ActiveInHierarchy());
  EXPECT_TRUE(car->GetComponent<Walker>()->partnerKnownAtAwake);

  // A direct call reports failure by returning null and filling in the error, so the caller has to
  // check the pointer.
  EXPECT_EQ(reader.InstantiatePrefab("Prefabs/Missing", nullptr, error), nullptr);
  EXPECT_NE(error.find("prefab 'Prefabs/Missing' not found"), std::string::npos) << error;
}

TEST_F(SceneFiles, ClonesReferToTheirOwnPartsAndKeepOutsideReferences) {
  // The crowd holds one reference into the car and one out of it, so each entry has to be judged
  // by itself when the car is cloned.
  ASSERT_TRUE(Load(Scene(R"(
    {"id": "car", "name": "Car", "components": [{"type": "Test.Walker", "fields": {
       "partner": "wheel", "friendObject": "outside", "crowd": ["wheel", "outsider"],
       "onArrive": [{"target": "wheel", "method": "Open"}]}}],
     "children": [{"id": "wheel", "name": "Wheel", "components": [{"type": "Test.Walker"}]}]},
    {"id": "outside", "name": "Outside", "components": [{"type": "Test.Walker", "id": "outsider"}]})")));
  Walker& original = WalkerOf("Car");
  Walker& clone = Object::Instantiate(original);
  // The clone is walked from its own transform, because the paths "Car" and "Car/Wheel" still mean
  // the original.
  Walker& clonedWheel = *clone.GetTransform().GetChild(0)->GetGameObject().GetComponent<Walker>();
  EXPECT_EQ(clone.partner.Get(), &clonedWheel);
  EXPECT_TRUE(clone.partnerKnownAtAwake);
  EXPECT_EQ(clone.friendObject.Get(), GameObject::Find("Outside"));
  EXPECT_EQ(clone.crowd[0].Get(), &clonedWheel);
  EXPECT_EQ(clone.crowd[1].Get(), &WalkerOf("Outside"));
  // The targets of event bindings are redirected like other references: the clone's event opens
  // the clone's wheel and leaves the original's count at 0.
  clone.onArrive.Invoke();
  EXPECT_EQ(clonedWheel.opened, 1);
  EXPECT_EQ(WalkerOf("Car/Wheel").opened, 0);
  // Redirecting the clone's references must leave the original's as they were.
  EXPECT_EQ(original.partner.Get(), &WalkerOf("Car/Wheel"));
}

// Each broken file fails with a message naming the file (and the object where there is one); the
// scenes already loaded stay as they were and nothing of the broken file wakes.
TEST_F(SceneFiles, MalformedFilesFailCleanly) {
  struct Case {
    std::string text;
    std::vector<std::string> messageParts;
  };
  const std::string walker = R"({"type": "Test.Walker"})";
  // In the first case the faulty brace is the twelfth character of the second line: two spaces,
  // then {"name": and another space fill the first eleven. In the case with id "t" the id does
  // exist, so the complaint is about the missing Walker and not about an unknown id. The nested
  // cases check that the message gives the path inside the field, such as 'reserves[0]'.
  const Case cases[] = {
      {"{\"format\": \"scene\", \"version\": 1, \"objects\": [\n  {\"name\": }]}",
       {"Scenes/Text", "line 2, column 12"}},
      {Scene(R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Test.Nope"}]}]})"),
       {"Scenes/Text: object 'A/B'", "unknown component type 'Test.Nope'"}},
      {Scene(R"({"name": "A", "components": [{"type": "Test.Walker", "fields": {"sped": 1}}]})"),
       {"object 'A'", "unknown field 'sped' of 'Test.Walker'"}},
      {Scene(R"({"name": "A", "components": [{"type": "Test.Walker", "fields": {"steps": 1.5}}]})"),
       {"field 'steps' takes a whole number"}},
      {Scene(R"({"name": "A", "components": [{"type": "Test.Walker", "fields": {"steps": 99999999999}}]})"),
       {"out of range"}},
      {Scene(R"({"name": "A", "components": [{"type": "Test.Walker", "fields": {"stats": {"hp": 1.5}}}]})"),
       {"object 'A'", "field 'hp' in 'stats' takes a whole number"}},
      {Scene(R"({"name": "A", "components": [{"type": "Test.Walker", "fields": {"spare": 4}}]})"),
       {"object 'A'", "field 'spare' takes an object of the fields of 'Test.Stats', not a number"}},
      {Scene(R"({"name": "A", "components": [{"type": "Test.Walker", "fields": {"spare": {"mp": 1}}}]})"),
       {"object 'A'", "unknown field 'mp' of 'Test.Stats' in 'spare'"}},
      {Scene(
           R"({"id": "a", "name": "A", "components": [{"type": "Test.Walker", "fields": {"spare": {"coach": "a"}}}]})"),
       {"object 'A'", "field 'coach' in 'spare': references must be plain data fields"}},
      {Scene(R"({"name": "A", "components": [{"type": "Test.Walker", "fields": {"reserves": [{"hp": "x"}]}}]})"),
       {"object 'A'", "field 'hp' in 'reserves[0]' takes a whole number, not a string"}},
      {Scene(R"({"name": "A", "components": [{"type": "Test.Walker", "fields": {"mood": "Sad"}}]})"),
       {"'Sad' is not a value of 'Test.Mood'"}},
      {Scene(R"({"name": "A", "components": [{"type": "Test.Walker", "fields": {"partner": "ghost"}}]})"),
       {"object 'A'", "no object or component with id \"ghost\""}},
      {Scene(R"({"id": "s", "name": "A", "components": [{"type": "Test.Sign"},)" + walker +
             R"(, {"type": "Test.Walker", "fields": {"partner": "t"}}]}, {"id": "t", "name": "T"})"),
       {"\"t\" is not a Test.Walker"}},
      {Scene(R"({"id": "x", "name": "A"}, {"id": "x", "name": "B"})"), {"object 'B'", "duplicate id \"x\""}},
      {Scene(R"({"id": "a", "name": "A", "components": [{"type": "Test.Walker", "fields": {"onArrive": [
              {"target": "a", "method": "Secret"}]}}]})"),
       {"object 'A'", "has no callable method 'Secret'"}},
      {Scene(R"({"id": "a", "name": "A", "components": [{"type": "Test.Walker", "fields": {"onArrive": [
              {"target": "a", "method": "Open", "argument": 3}]}}]})"),
       {"'Test.Walker.Open' takes no argument, not int"}},
      {Scene(R"({"name": "A", "colour": 1})"), {"unknown member \"colour\""}},
      {Scene(R"({"name": "A", "layer": 32})"), {"object 'A'", "a layer name or an integer from 0 to 31"}},
      {Scene(R"({"name": "A", "layer": "Nowhere"})"), {"object 'A'", "no layer named 'Nowhere'"}},
      {Scene(R"({"prefab": "Prefabs/Gone"})"), {"prefab 'Prefabs/Gone' not found"}},
      {Scene(R"({"prefab": "Prefabs/Loop"})"), {"Prefabs/Loop", "nested deeper than 8", "contain itself"}},
      {Scene(R"({"prefab": "Prefabs/Car", "overrides": [{"target": "axle", "component": "Test.Walker",
               "fields": {}}]})"),
       {"the prefab has no object with id \"axle\""}},
      {Scene(R"({"name": "A", "transform": {"position": [1, 2]}})"), {"\"position\" must be an array of 3 numbers"}},
      {R"({"format": "scene", "version": 2, "objects": []})", {"unsupported version 2"}},
      {R"({"format": "prefab", "version": 1, "root": {}})", {"not a scene file"}},
  };
  // This scene has to survive every case. The object count is taken after it loads, so that
  // leftovers of a failed load would show.
  text = Scene(R"({"name": "Keep", "components": [{"type": "Test.Walker"}]})");
  ASSERT_TRUE(scenes.LoadScene("Text", LoadSceneMode::Single));
  const std::size_t objectsBefore = scenes.ObjectCount();
  for (const Case& c : cases) {
    Halvorn::Testing::CapturedDiagnostics diagnostics;
    text = c.text;
    // In Single mode a successful load would replace the current scene, so the old one may not be
    // let go before the new one has been built in full.
    EXPECT_FALSE(scenes.LoadScene("Text", LoadSceneMode::Single)) << c.text;
    // Stops the test unless there is exactly one error: a broken file should not set off a chain
    // of them, and the first entry is read below.
    ASSERT_EQ(diagnostics.Errors(), 1) << c.text;
    for (const std::string& part : c.messageParts)
      EXPECT_TRUE(diagnostics.Contains(part)) << "missing '" << part << "' in: " << diagnostics.Entries()[0].message;
    // Objects of the failed scene may wait for the end of the frame to be freed, so the count is
    // compared only after this.
    scenes.EndOfFrame();
    EXPECT_EQ(scenes.SceneCount(), 1);
    EXPECT_EQ(scenes.ObjectCount(), objectsBefore) << c.text;
    EXPECT_NE(GameObject::Find("Keep"), nullptr);
  }
}

TEST_F(SceneFiles, LimitsCapDepthCountAndWork) {
  Engine::SceneFileLimits limits;
  limits.maxObjectDepth = 3;
  limits.maxObjects = 5;
  Engine::SceneFileReader small([](std::string_view) { return std::nullopt; }, limits);
  // Makes a root with the given number of levels below it. For 1 the result is {"name": "n",
  // "children": [{"name": "n"}]}: the first loop opens the levels, the second closes them, and the
  // last brace closes the root.
  auto nested = [](int depth) {
    std::string s = R"({"name": "n")";
    for (int i = 0; i < depth; ++i) s += R"(, "children": [{"name": "n")";
    for (int i = 0; i < depth; ++i) s += "}]";
    return Scene(s + "}");
  };
  std::string error;
  // The root is level 0, so three levels below it are just allowed.
  EXPECT_TRUE(small.BuildScene("deep", nested(3), error)) << error;
  // Four levels make five objects, which is still within maxObjects, so the depth limit alone
  // refuses this one.
  EXPECT_FALSE(small.BuildScene("deep", nested(4), error));
  EXPECT_NE(error.find("nested deeper than 3"), std::string::npos) << error;
  // Six objects against a limit of five; they are side by side, so depth plays no part.
  EXPECT_FALSE(small.BuildScene("many", Scene(R"({}, {}, {}, {}, {}, {})"), error));
  EXPECT_NE(error.find("more than 5 objects"), std::string::npos) << error;

  // Many instances of a prefab count its text each time.
  Engine::SceneFileLimits bytes;
  // The prefab text is about 280 bytes. Two instances come to some 560 plus the short scene text,
  // well within the limit, while nine pass 2500 and go over it.
  bytes.maxTotalBytes = 2000;
  Engine::SceneFileReader bounded([](std::string_view) { return std::string(kPrefabCar); }, bytes);
  const std::string instance = R"({"prefab": "Prefabs/Car"})";
  EXPECT_TRUE(bounded.BuildScene("few", Scene(instance + "," + instance), error)) << error;
  std::string many = instance;
  // Adds eight to the one already there, for nine instances.
  for (int i = 0; i < 8; ++i) many += "," + instance;
  EXPECT_FALSE(bounded.BuildScene("many", Scene(many), error));
  EXPECT_NE(error.find("more than 2000 bytes"), std::string::npos) << error;
}

// No input may crash the reader: every prefix of a valid file is either read or refused.
TEST_F(SceneFiles, EveryTruncationOfAValidFileIsHandled) {
  const std::string valid = Scene(R"(
    {"id": "a", "name": "A", "components": [{"type": "Test.Walker", "fields": {"partner": "b", "tint": [1, 1, 1, 1],
      "onArrive": [{"target": "b", "method": "Say", "argument": "x"}]}}],
     "children": [{"prefab": "Prefabs/Car", "id": "b"}]})");
  std::string error;
  // Runs from the empty text to one character short. The last character closes the file's outer
  // object, so each of these cuts leaves incomplete JSON and has to be refused.
  for (std::size_t length = 0; length < valid.size(); ++length) {
    EXPECT_FALSE(reader.BuildScene("cut", valid.substr(0, length), error)) << length;
    // Clears away anything a refused text had already built before the next length is tried.
    scenes.EndOfFrame();
  }
  // The full text must load, or the refusals above could have come from a fault in the sample and
  // not from the cuts.
  EXPECT_TRUE(reader.BuildScene("whole", valid, error)) << error;
}

TEST_F(SceneFiles, SceneFilesLoadFromTheContentFolder) {
  Halvorn::Testing::TempFolder content;
  // An ofstream does not create folders, so both have to exist before the files are written.
  std::filesystem::create_directories(content / "Scenes");
  std::filesystem::create_directories(content / "Prefabs");
  // The stream is a temporary that closes at the end of the statement, so the file is complete on
  // disk before a scene is loaded.
  std::ofstream(content / "Scenes" / "Garage.json") << Scene(R"({"prefab": "Prefabs/Car", "name": "Mine"})");
  std::ofstream(content / "Prefabs" / "Car.json") << kPrefabCar;
  // From here on, scenes and prefabs both come from the folder; the fixture's prefab map is no
  // longer asked.
  scenes.SetSceneSource(std::make_shared<Engine::FileSceneSource>(Engine::ContentFolder(content.Path())));
  ASSERT_TRUE(scenes.LoadScene("Garage"));
  // The instance's name replaces the root's "Car", while the child keeps its name from the prefab.
  EXPECT_NE(GameObject::Find("Mine/Wheel"), nullptr);

  Halvorn::Testing::CapturedDiagnostics diagnostics;
  EXPECT_FALSE(scenes.LoadScene("../../Scenes/Garage"));  // would leave the content folder
  EXPECT_FALSE(scenes.LoadScene("Nowhere"));
  // A scene that does not exist is refused at once with a null result, so callers must check it
  // before waiting on the operation.
  EXPECT_EQ(scenes.LoadSceneAsync("Nowhere"), nullptr);
  EXPECT_NE(scenes.LoadSceneAsync("Garage"), nullptr);
  EXPECT_TRUE(diagnostics.Contains("Scene 'Nowhere' could not be loaded: no scene file 'Scenes/Nowhere'"));
  // Neither the refused names nor the newly requested load has changed the active scene.
  EXPECT_EQ(scenes.GetActiveScene().Name(), "Garage");
}

}  // namespace
