// The layer table, masks built from it, and objects refusing a layer outside 0-31.

#include <gtest/gtest.h>

#include <string>

#include "engine/files/ContentFolder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/CapturedDiagnostics.h"
#include "tests/support/TempFolder.h"

namespace {

using Engine::LayerMask;
using Engine::Layers;

// The layer table is static state shared by the whole test program, so it is reset on both sides
// of each test. Without that, names loaded by one test would decide the result of the next.
class LayerTable : public testing::Test {
 protected:
  void SetUp() override { Layers::Reset(); }
  void TearDown() override { Layers::Reset(); }
  // Wraps the given text in a valid header, so that a test varies just the "layers" value. The
  // text is pasted in as raw JSON, which lets a case pass "[]" to get the wrong type.
  static std::string File(const std::string& layers) {
    return R"({"format": "layers", "version": 1, "layers": )" + layers + "}";
  }
};

TEST_F(LayerTable, NamesAndMasksComeFromTheLoadedFile) {
  std::string error;
  ASSERT_TRUE(Layers::LoadFromText(File(R"({"0": "Default", "8": "Road", "31": "Last"})"), error)) << error;
  EXPECT_EQ(LayerMask::NameToLayer("Road"), 8);
  EXPECT_EQ(LayerMask::LayerToName(31), "Last");
  EXPECT_EQ(LayerMask::LayerToName(7), "");
  // An unnamed layer and a number past 31 both give an empty name, while a failed lookup by name
  // gives -1. The empty name is itself refused, so it cannot match one of the unnamed layers.
  EXPECT_EQ(LayerMask::LayerToName(32), "");
  EXPECT_EQ(LayerMask::NameToLayer("Nowhere"), -1);
  EXPECT_EQ(LayerMask::NameToLayer(""), -1);

  const LayerMask mask = LayerMask::GetMask({"Road", "Last"});
  // Bit 8 is 0x100 and bit 31 is 0x80000000, so the mask is 0x80000100. The literals are unsigned
  // to keep bit 31 from being a sign bit.
  EXPECT_EQ(mask.value, (1u << 8) | (1u << 31));
  EXPECT_TRUE(mask.Contains(31));
  EXPECT_FALSE(mask.Contains(0));
  EXPECT_FALSE(mask.Contains(32));
  // Numbers outside the range give the empty mask; shifting a 32-bit value by 32 or by -1 would be
  // undefined in C++.
  EXPECT_EQ(LayerMask::Of(32), LayerMask());
  EXPECT_EQ(LayerMask::Of(-1), LayerMask());

  Halvorn::Testing::CapturedDiagnostics diagnostics;
  // An unknown name is reported and adds no bit, and the other names in the list still count.
  EXPECT_EQ(LayerMask::GetMask({"Road", "Nowhere"}), LayerMask::Of(8));
  EXPECT_TRUE(diagnostics.Contains("no layer named 'Nowhere'"));
}

TEST_F(LayerTable, ABrokenFileIsRefusedWholeAndTheTableStays) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"notJson", "{", "line 1"},
      {"wrongFormat", R"({"format": "scene", "version": 1, "layers": {}})", "\"format\" must be \"layers\""},
      {"wrongVersion", R"({"format": "layers", "version": 2, "layers": {}})", "\"version\" must be 1"},
      {"layersNotAnObject", File("[]"), "must be an object"},
      {"numberPast31", File(R"({"32": "Beyond"})"), "\"32\" is not a layer number"},
      {"negativeNumber", File(R"({"-1": "Below"})"), "\"-1\" is not a layer number"},
      {"notANumber", File(R"({"one": "Road"})"), "\"one\" is not a layer number"},
      {"emptyName", File(R"({"3": ""})"), "must be a non-empty string"},
      {"nameNotAString", File(R"({"3": 7})"), "must be a non-empty string"},
      {"repeatedName", File(R"({"3": "Road", "4": "Road"})"), "given to two layers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(Layers::LoadFromText(c.text, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // No case names layer 0, so finding "Default" there shows that the refused file neither
    // replaced nor cleared the table left by the reset.
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  }
}

TEST_F(LayerTable, ContentFolderFileIsOptionalButABrokenOneIsReported) {
  Halvorn::Testing::TempFolder folder;
  // The folder is still empty here: having no layer file counts as success.
  EXPECT_TRUE(Layers::Load(Engine::ContentFolder(folder.Path())));
  folder.Write("Settings/Layers.json", File(R"({"9": "Cars"})"));
  EXPECT_TRUE(Layers::Load(Engine::ContentFolder(folder.Path())));
  EXPECT_EQ(LayerMask::NameToLayer("Cars"), 9);
  folder.Write("Settings/Layers.json", File(R"({"99": "Cars"})"));
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  EXPECT_FALSE(Layers::Load(Engine::ContentFolder(folder.Path())));
  EXPECT_TRUE(diagnostics.Contains("Settings/Layers"));
  // Layer 9 comes from the earlier good file, which the failed reload leaves in place.
  EXPECT_EQ(LayerMask::NameToLayer("Cars"), 9);
}

TEST_F(LayerTable, ThePackagedTableLoads) {
  EXPECT_TRUE(Layers::Load(Engine::ContentFolder(HALVORN_ASSETS_DIR)));
  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
}

TEST_F(LayerTable, SetLayerRefusesNumbersOutside0To31) {
  Engine::SceneManager scenes;
  Engine::GameObject& object = Engine::GameObject::Create("car");
  EXPECT_TRUE(object.SetLayer(31));
  // Each bad number gets its own capture, so the single error is counted per call, and layer 31
  // from the accepted call must survive them all.
  for (int bad : {32, -1, 1 << 20}) {
    Halvorn::Testing::CapturedDiagnostics diagnostics;
    EXPECT_FALSE(object.SetLayer(bad));
    EXPECT_EQ(diagnostics.Errors(), 1);
    EXPECT_EQ(object.Layer(), 31);
  }
  EXPECT_FALSE(Layers::SetName(32, "x"));
  // "Default" already names layer 0, and a name may belong to one layer only.
  EXPECT_FALSE(Layers::SetName(3, "Default"));
}

}  // namespace
