// Data assets: typed objects from JSON files, checked against the type asked for.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/files/ContentFolder.h"
#include "engine/resources/DataAsset.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneTypes.h"
#include "tests/support/CapturedDiagnostics.h"
#include "tests/support/TempFolder.h"

namespace {

using Engine::Resources;

// Writes small JSON files into a temporary folder and loads them as typed C++ objects. The fixture
// gives each C++ type the name that the files use in their "type" entry and lists its fields; a
// load then builds the object, follows references to other assets and checks the type asked for. A
// derived type may be loaded as its base, but not the other way round. The hooks count into static
// counters that FastCarConfig shares with CarConfig, so a test can see when objects come and go.
struct CarConfig : Engine::DataAsset {
  static inline int loaded = 0;
  static inline int unloaded = 0;
  float topSpeed = 30;
  Engine::AssetRef<CarConfig> upgrade;
  void OnLoaded() override { ++loaded; }
  void OnUnloaded() override { ++unloaded; }
};
struct FastCarConfig : CarConfig {
  int boost = 0;
};
struct LevelConfig : Engine::DataAsset {
  int stages = 1;
};

class DataAssets : public testing::Test {
 protected:
  // CarConfig is registered as a data asset before its fields are described, the other two types
  // after, so both orders are in use here.
  void SetUp() override {
    Resources::Reset();
    Resources::SetContentFolder(Engine::ContentFolder(folder.Path()));
    Engine::RegisterSceneTypes();
    Engine::RegisterDataAssetTypes();
    Engine::RegisterDataAsset<CarConfig>();
    Engine::Types::Register<CarConfig>("Test.CarConfig")
        .Base<Engine::DataAsset>()
        .Field("topSpeed", &CarConfig::topSpeed)
        .Field("upgrade", &CarConfig::upgrade);
    // Only boost is listed, since the base brings the other fields: Cars/Red below sets topSpeed
    // and upgrade on this type.
    Engine::Types::Register<FastCarConfig>("Test.FastCarConfig")
        .Base<CarConfig>()
        .Field("boost", &FastCarConfig::boost);
    Engine::RegisterDataAsset<FastCarConfig>();
    Engine::Types::Register<LevelConfig>("Test.LevelConfig")
        .Base<Engine::DataAsset>()
        .Field("stages", &LevelConfig::stages);
    Engine::RegisterDataAsset<LevelConfig>();
    // The counters are static and keep their values from one test to the next, so they start again
    // from zero here.
    CarConfig::loaded = CarConfig::unloaded = 0;
  }
  void TearDown() override { Resources::Reset(); }
  void Write(const std::string& path, const std::string& type, const std::string& fields) {
    // The type is pasted between quotes and the fields are pasted as they are, so fields must
    // itself be a JSON object. Type Test.CarConfig with fields {} gives {"format": "asset",
    // "version": 1, "type": "Test.CarConfig", "fields": {}}.
    folder.Write(path + ".json",
                 R"({"format": "asset", "version": 1, "type": ")" + type + R"(", "fields": )" + fields + "}");
  }
  Halvorn::Testing::TempFolder folder;
};

TEST_F(DataAssets, LoadTypedObjectsWithReferencesAndHooks) {
  // Red may name Blue before that file exists, because nothing is read until the load.
  Write("Cars/Red", "Test.FastCarConfig", R"({"topSpeed": 42, "boost": 3, "upgrade": "Cars/Blue"})");
  Write("Cars/Blue", "Test.CarConfig", R"({"topSpeed": 50})");
  {
    auto red = Resources::Load<CarConfig>("Cars/Red");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->Name(), "Red");
    EXPECT_FLOAT_EQ(red->topSpeed, 42);
    // The asset was asked for as CarConfig, yet the object keeps the type named in its file.
    EXPECT_EQ(dynamic_cast<FastCarConfig*>(red.get())->boost, 3);
    ASSERT_TRUE(red->upgrade);
    EXPECT_FLOAT_EQ(red->upgrade->topSpeed, 50);
    // A reference and a direct load of the same path share one object, so this extra load does not
    // raise the count checked next.
    EXPECT_EQ(red->upgrade.Shared(), Resources::Load<CarConfig>("Cars/Blue"));
    EXPECT_EQ(CarConfig::loaded, 2);
  }
  // Leaving the block releases red, and with it the reference that was the last holder of the blue
  // one, so both hooks have run.
  EXPECT_EQ(CarConfig::unloaded, 2);  // nobody holds them any more
}

TEST_F(DataAssets, TheWrongTypeOrABrokenFileGivesNoneWithAnError) {
  Write("Levels/One", "Test.LevelConfig", R"({"stages": 3})");
  Write("Cars/Plain", "Test.CarConfig", R"({})");
  Write("Cars/Typo", "Test.CarConfig", R"({"topSpede": 1})");
  Write("Cars/Ghost", "Test.Nothing", R"({})");
  // This file is sound in itself; its upgrade names an asset that is never written, so the load
  // fails in the reference and the message names the field.
  Write("Cars/Loop", "Test.CarConfig", R"({"upgrade": "Cars/Gone"})");
  struct Case {
    const char* name;
    std::function<bool(std::string&)> load;
    const char* message;
  };
  const Case cases[] = {
      {"otherType", [](std::string& e) { return !!Resources::Load<CarConfig>("Levels/One", e); },
       "the asset is a Test.LevelConfig, not a Test.CarConfig"},
      {"baseAsDerived", [](std::string& e) { return !!Resources::Load<FastCarConfig>("Cars/Plain", e); },
       "not a Test.FastCarConfig"},
      {"unknownField", [](std::string& e) { return !!Resources::Load<CarConfig>("Cars/Typo", e); },
       "unknown field 'topSpede'"},
      {"unknownType", [](std::string& e) { return !!Resources::Load<CarConfig>("Cars/Ghost", e); },
       "unknown data asset type 'Test.Nothing'"},
      {"missingReference", [](std::string& e) { return !!Resources::Load<CarConfig>("Cars/Loop", e); },
       "field 'upgrade'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(c.load(error));
    // The messages in the table are fragments, so they are searched for and not compared whole.
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  // The file that failed as a CarConfig loads under its own type, so the refusal came from the
  // type check and left nothing behind that blocks a later load.
  EXPECT_NE(Resources::Load<LevelConfig>("Levels/One"), nullptr);
}

}  // namespace
