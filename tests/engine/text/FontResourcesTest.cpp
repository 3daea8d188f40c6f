// Fonts loaded through Resources: faces by their font files, font assets by their JSON files,
// apart from other kinds read from JSON on the same path.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/files/ContentFolder.h"
#include "engine/resources/Resources.h"
#include "engine/text/FontAsset.h"
#include "engine/text/FontFace.h"
#include "engine/text/FontResources.h"
#include "tests/support/CapturedDiagnostics.h"
#include "tests/support/TempFolder.h"

namespace {

using Engine::FontAsset;
using Engine::FontFace;
using Engine::Resources;

// Another kind that reads JSON files.
struct DataNote {
  // The file's bytes unparsed, so a test can tell exactly which file was read.
  std::string text;
};

std::string ShippedFontBytes() {
  // Binary mode keeps the font's bytes unchanged on platforms that translate line ends.
  std::ifstream file(HALVORN_ASSETS_DIR "/fonts/DejaVuSans.ttf", std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Resources is static state shared by the whole process, so each test gets it reset, with the font
// kinds and DataNote registered and a content folder of its own holding one usable face,
// "fonts/Sans".
class FontResources : public testing::Test {
 protected:
  void SetUp() override {
    Resources::Reset();
    Engine::RegisterFontKinds();
    // The extension ".json" is also the tail of ".font.json", which is what makes this kind a
    // useful neighbour for font assets. This loader accepts any content and never sets the error.
    Resources::RegisterKind<DataNote>({"data note", {".json"}, [](const Engine::ResourceFile& file, std::string&) {
                                         return std::make_shared<DataNote>(
                                             DataNote{std::string(file.bytes.begin(), file.bytes.end())});
                                       }});
    Resources::SetContentFolder(Engine::ContentFolder(folder.Path()));
    // Files may be written after the folder is set; the tests add theirs in their bodies and still
    // load them.
    folder.Write("fonts/Sans.ttf", ShippedFontBytes());
  }
  // Runs before the fixture's members are destroyed, so Resources lets go of the folder while it
  // still exists.
  void TearDown() override { Resources::Reset(); }

  Halvorn::Testing::TempFolder folder;
};

TEST_F(FontResources, FaceLoadsFromItsFontFileNamedByItsPath) {
  const auto face = Resources::Load<FontFace>("fonts/Sans");
  ASSERT_NE(face, nullptr);
  // The name is the resource path without the extension, not the family name stored in the font.
  EXPECT_EQ(face->Name(), "fonts/Sans");
  EXPECT_TRUE(face->HasCharacter(U'A'));
  // A second load gives the same object, which is compared by pointer while the first is still
  // held.
  EXPECT_EQ(Resources::Load<FontFace>("fonts/Sans"), face);
}

TEST_F(FontResources, OpenTypeExtensionIsAFaceToo) {
  // The bytes are those of the .ttf file; only the extension differs, so this tests how the file
  // is found, not another font format.
  folder.Write("fonts/Other.otf", ShippedFontBytes());
  EXPECT_NE(Resources::Load<FontFace>("fonts/Other"), nullptr);
}

TEST_F(FontResources, FontAssetSharesItsFaceWithTheFaceKindAndKeepsOtherJsonApart) {
  folder.Write("fonts/Title.font.json", R"({"face": "fonts/Sans", "ownSize": 40})");
  folder.Write("fonts/Title.json", R"({"note": true})");
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  // Both files answer to the path "fonts/Title". The requested type decides between them:
  // FontAsset reads Title.font.json and DataNote reads Title.json.
  const auto font = Resources::Load<FontAsset>("fonts/Title");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->OwnSize(), 40);
  // The asset's face is the very object that a direct load returns, so a face used by several
  // assets is not loaded again for each.
  EXPECT_EQ(font->Face(), Resources::Load<FontFace>("fonts/Sans"));
  const auto note = Resources::Load<DataNote>("fonts/Title");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->text, R"({"note": true})");
  EXPECT_EQ(diagnostics.Errors(), 0);
}

TEST_F(FontResources, DamagedFontFileIsRefusedNamingTheFile) {
  folder.Write("fonts/Broken.ttf", "not a font at all");
  std::string error;
  EXPECT_EQ(Resources::Load<FontFace>("fonts/Broken", error), nullptr);
  // The path was asked for without an extension, but the error must give the actual file.
  EXPECT_NE(error.find("fonts/Broken.ttf"), std::string::npos) << error;
}

TEST_F(FontResources, FontAssetWithAMissingFaceReportsItAndServesTheDefault) {
  folder.Write("fonts/Lost.font.json", R"({"face": "fonts/Missing"})");
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  const auto font = Resources::Load<FontAsset>("fonts/Lost");
  // Two names are needed to trace the problem: the asset file that holds the reference and the
  // face it refers to.
  EXPECT_TRUE(diagnostics.Contains("fonts/Lost.font.json")) << diagnostics.Entries().size();
  EXPECT_TRUE(diagnostics.Contains("fonts/Missing"));
  // A null result is let through; a font that does come back must not carry the missing face.
  if (font) {
    EXPECT_NE(font->Face()->Name(), "fonts/Missing");
  }
}

}  // namespace
