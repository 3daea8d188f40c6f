// Scene files referring to resources, and components refusing what they cannot work with.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/files/ContentFolder.h"
#include "engine/resources/AssetRef.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneTypes.h"
#include "tests/support/CapturedDiagnostics.h"
#include "tests/support/TempFolder.h"

namespace {

using Engine::AssetRef;
using Engine::GameObject;

struct Note {
  std::string text;
};

// Needs a body note; a decal note is optional; mass must be a positive number.
struct Sticker : Engine::Component {
  AssetRef<Note> body;
  AssetRef<Note> decal;
  float mass = 1;
  // The result depends on the text being empty, so the caller must pass in an empty string. NaN
  // needs its own test because every ordered comparison with it is false, and so "mass <= 0" would
  // let it through.
  bool Validate(std::string& problem) const override {
    if (std::isnan(mass) || mass <= 0) problem = "field 'mass' must be a number above 0";
    return problem.empty();
  }
};

class SceneFileAssets : public testing::Test {
 protected:
  void SetUp() override {
    // Kinds and cached resources are static state, so each test starts from a clean registry and
    // drops it again in TearDown.
    Engine::Resources::Reset();
    // The kind's name is what error messages use, as in "there is no note". References leave out
    // the extension: "Notes/Red" finds Notes/Red.txt, and the loader turns its bytes into the
    // text.
    Engine::Resources::RegisterKind<Note>({"note", {".txt"}, [](const Engine::ResourceFile& f, std::string&) {
                                             return std::make_shared<Note>(
                                                 Note{std::string(f.bytes.begin(), f.bytes.end())});
                                           }});
    Engine::Resources::SetContentFolder(Engine::ContentFolder(folder.Path()));
    Engine::RegisterSceneTypes();
    Engine::RegisterAssetRef<Note>();
    Engine::RegisterComponent<Sticker>("Test.Sticker")
        .Base<Engine::Component>()
        .Field("body", &Sticker::body)
        .Field("decal", &Sticker::decal)
        .Field("mass", &Sticker::mass);
    folder.Write("Notes/Red.txt", "red");
    // The callback reads the text member when a scene is loaded, not when it is added, so one
    // registration serves every text that Load puts there.
    source->Add("Text",
                [this](Engine::Scene, std::string& error) { return reader.BuildScene("Scenes/Text", text, error); });
    scenes.SetSceneSource(source);
  }
  void TearDown() override { Engine::Resources::Reset(); }

  // Takes the fields of one Sticker as JSON text and loads a scene holding a single object "Car"
  // with that component.
  bool Load(const std::string& fields) {
    text = R"({"format": "scene", "version": 1, "objects": [{"name": "Car", "components": [
             {"type": "Test.Sticker", "fields": )" +
           fields + "}]}]}";
    return scenes.LoadScene("Text");
  }

  Halvorn::Testing::TempFolder folder;
  // These scenes use no prefabs, so the lookup finds nothing for any path.
  Engine::SceneFileReader reader{[](std::string_view) { return std::nullopt; }};
  std::string text;
  Engine::SceneManager scenes;
  std::shared_ptr<Engine::FunctionSceneSource> source = std::make_shared<Engine::FunctionSceneSource>();
};

TEST_F(SceneFileAssets, ReferencesResolveThroughResources) {
  // An explicit null leaves the reference empty without an error, unlike a path that leads
  // nowhere.
  ASSERT_TRUE(Load(R"({"body": "Notes/Red", "decal": null})"));
  Sticker* sticker = GameObject::Find("Car")->GetComponent<Sticker>();
  ASSERT_NE(sticker->body.Get(), nullptr);
  EXPECT_EQ(sticker->body->text, "red");
  EXPECT_EQ(sticker->body.Path(), "Notes/Red");
  EXPECT_FALSE(sticker->decal);
  // Loading the same path again gives the same shared object, so the reference and later callers
  // do not hold separate copies.
  EXPECT_EQ(sticker->body.Shared(), Engine::Resources::Load<Note>("Notes/Red"));
}

TEST_F(SceneFileAssets, AMissingOptionalReferenceIsReportedAndTheSceneLoads) {
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  // The object form of a reference is needed to mark it optional; a plain string, as used for the
  // body, makes a missing resource fail the load.
  ASSERT_TRUE(Load(R"({"body": "Notes/Red", "decal": {"path": "Notes/Gone", "optional": true}})"));
  EXPECT_FALSE(GameObject::Find("Car")->GetComponent<Sticker>()->decal);
  EXPECT_TRUE(diagnostics.Contains("field 'decal'"));
  EXPECT_TRUE(diagnostics.Contains("optional reference stays empty"));
}

TEST_F(SceneFileAssets, ABrokenReferenceOrAnInvalidComponentFailsTheLoadAndKeepsTheCurrentScene) {
  // This good scene is the one that each failed load below must leave standing.
  ASSERT_TRUE(Load(R"({"body": "Notes/Red"})"));
  struct Case {
    const char* name;
    std::string fields;
    std::vector<std::string> messageParts;
  };
  // The cases fail at different stages: the resource is not found, the value is not a path, the
  // object form lacks its path, and finally a component whose fields all read well is refused by
  // Validate.
  const Case cases[] = {
      {"missingResource",
       R"({"body": "Notes/Gone"})",
       {"Scenes/Text: object 'Car'", "field 'body'", "there is no note 'Notes/Gone'"}},
      {"notAPath", R"({"body": 3})", {"field 'body' takes a resource path"}},
      {"pathMissing", R"({"body": {"optional": true}})", {"needs a \"path\" string"}},
      {"invalidMass",
       R"({"body": "Notes/Red", "mass": -2})",
       {"Scenes/Text: object 'Car'", "component 'Test.Sticker'", "field 'mass' must be a number above 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Halvorn::Testing::CapturedDiagnostics diagnostics;
    EXPECT_FALSE(Load(c.fields));
    // Stops the test unless there is exactly one error, since the message below reads the first
    // entry.
    ASSERT_EQ(diagnostics.Errors(), 1);
    for (const std::string& part : c.messageParts)
      EXPECT_TRUE(diagnostics.Contains(part)) << "missing '" << part << "' in: " << diagnostics.Entries()[0].message;
    // Lets objects that a failed load may have left marked for destruction be freed before the
    // scene is examined.
    scenes.EndOfFrame();
    EXPECT_EQ(scenes.SceneCount(), 1);
    ASSERT_NE(GameObject::Find("Car"), nullptr);
    // The failed scenes also call their object "Car", so the body text is what identifies the one
    // from the good scene.
    EXPECT_EQ(GameObject::Find("Car")->GetComponent<Sticker>()->body->text, "red");
  }
}

}  // namespace
