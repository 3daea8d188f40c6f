// Paths and roads read from scene files, and the values that fail a load.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/motion/MotionTypes.h"
#include "engine/motion/RoadMeshBuilder.h"
#include "engine/motion/SplinePath.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneSource.h"
#include "engine/scene/SceneTypes.h"
#include "tests/support/CapturedDiagnostics.h"

namespace {

using Engine::GameObject;

// Loads a one-object scene from JSON held in memory and checks what reaches its path and road
// components. Load wraps a test's component list in a scene whose object is named Road, stores it
// in `text` and asks the scene manager for the source named Text. That source passes the string to
// the reader, so `text` has to be filled before the load begins. One test reads good fields back
// from the components. The parameterised test feeds in bad fields and looks for the reason in the
// captured log.
class PathSceneFiles : public testing::Test {
 protected:
  PathSceneFiles() {
    // The scene text names components by type, so the types are registered before any load.
    Engine::RegisterSceneTypes();
    Engine::RegisterMotionTypes();
    // The lambda reads `text` when it is called, not when it is added, so one registration serves
    // each later Load. The failing cases look for the path given here in the log.
    source->Add("Text",
                [this](Engine::Scene, std::string& error) { return reader.BuildScene("Scenes/Loop", text, error); });
    scenes.SetSceneSource(source);
  }
  // `components` is the inside of a JSON array: objects separated by commas, without the brackets.
  bool Load(const std::string& components) {
    text = R"({"format": "scene", "version": 1, "objects": [{"id": "road", "name": "Road", "components": [)" +
           components + "]}]}";
    return scenes.LoadScene("Text", Engine::LoadSceneMode::Additive);
  }

  // The lookup finds no file whatever the name, so the scene text has to be complete in itself.
  Engine::SceneFileReader reader{[](std::string_view) -> std::optional<std::string> { return std::nullopt; }};
  std::string text;
  Engine::SceneManager scenes;
  std::shared_ptr<Engine::FunctionSceneSource> source = std::make_shared<Engine::FunctionSceneSource>();
};

TEST_F(PathSceneFiles, ReadAPathAndItsRoad) {
  ASSERT_TRUE(Load(R"(
    {"type": "Engine.SplinePath", "fields": {"points": [[0, 0, 0], [0, 0, 40], [40, 0, 40]], "closed": true,
      "vertexSpacing": 2}},
    {"type": "Engine.RoadMeshBuilder", "fields": {"roadWidth": 6, "thickness": 0.5, "textureTiling": 0.1}})"));
  GameObject* road = GameObject::Find("Road");
  ASSERT_NE(road, nullptr);
  const auto& path = *road->GetComponent<Engine::SplinePath>();
  // Closing the loop adds no fourth point to the list that was read.
  EXPECT_EQ(path.Points().size(), 3u);
  EXPECT_TRUE(path.Closed());
  EXPECT_FLOAT_EQ(path.VertexSpacing(), 2);
  const auto& builder = *road->GetComponent<Engine::RoadMeshBuilder>();
  EXPECT_FLOAT_EQ(builder.RoadWidth(), 6);
  EXPECT_FLOAT_EQ(builder.Thickness(), 0.5f);
  EXPECT_FLOAT_EQ(builder.TextureTiling(), 0.1f);
}

struct BadField {
  std::string name;
  std::string components;
  // Part of the logged error, matched as a substring.
  std::string message;
};

class BadPathFields : public PathSceneFiles, public testing::WithParamInterface<BadField> {};

TEST_P(BadPathFields, FailTheLoadNamingTheFileObjectAndField) {
  // Capturing has to begin before the load, or its errors would be missed.
  Halvorn::Testing::CapturedDiagnostics log;
  EXPECT_FALSE(Load(GetParam().components));
  EXPECT_TRUE(log.Contains("Scenes/Loop")) << testing::PrintToString(log.Messages(Engine::Severity::Error));
  EXPECT_TRUE(log.Contains("Road"));
  EXPECT_TRUE(log.Contains(GetParam().message)) << testing::PrintToString(log.Messages(Engine::Severity::Error));
}

// RepeatedPoint has two entries but one distinct position, so counting entries would not catch it.
// NoWidth has a valid path, which leaves the width as the reason for the failure.
INSTANTIATE_TEST_SUITE_P(
    PathSceneFiles, BadPathFields,
    testing::Values(BadField{"OnePoint", R"({"type": "Engine.SplinePath", "fields": {"points": [[1, 2, 3]]}})",
                             "points: a path needs at least two distinct points"},
                    BadField{"RepeatedPoint",
                             R"({"type": "Engine.SplinePath", "fields": {"points": [[1, 2, 3], [1, 2, 3]]}})",
                             "points: a path needs at least two distinct points"},
                    BadField{"NoWidth",
                             R"({"type": "Engine.SplinePath", "fields": {"points": [[0, 0, 0], [0, 0, 9]]}},
                    {"type": "Engine.RoadMeshBuilder", "fields": {"roadWidth": 0}})",
                             "roadWidth: a road's width must be a number above 0"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
