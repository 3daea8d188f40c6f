// Textures and materials as resources: what loads, and what each kind of broken file says.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/MaterialFile.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/ImageData.h"
#include "engine/resources/Resources.h"
#include "tests/support/CaseNames.h"
#include "tests/support/TempFolder.h"

namespace {

using Engine::Material;
using Engine::Resources;
using Engine::Texture2D;

// Loads textures and materials by path through the Resources registry, from files that each test
// writes into its own temporary folder. A material names its main texture by resource path, so
// loading one also loads the other, and both kinds have to be registered. The registry and the
// texture size limit are static, so the fixture clears the first and sets the second again after
// each test. The broken files run as parameters beside a good material that must still load.
class RenderKinds : public testing::Test {
 protected:
  void SetUp() override {
    // The reset comes first because it would otherwise clear away the set-up that follows it.
    Resources::Reset();
    Engine::RegisterImageDataKind();
    Engine::RegisterTexture2DKind();
    Engine::RegisterMaterialKind();
    Resources::SetContentFolder(Engine::ContentFolder(folder.Path()));
  }
  void TearDown() override {
    Resources::Reset();
    // The broken-file test lowers this limit to 64, which would otherwise carry over into later
    // tests in the same process.
    Engine::RenderTexture::SetMaxSize(16384);
  }

  // A width x height PNG: red on the top row, blue below.
  void WritePng(const std::string& relative, int width, int height) const {
    std::vector<std::uint8_t> rgba;
    // Pixels go row by row from the top, four bytes each: a 4 x 2 picture is 32 bytes, the first
    // 16 of them red.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const bool top = y == 0;
        rgba.insert(rgba.end(),
                    {static_cast<std::uint8_t>(top ? 255 : 0), 0, static_cast<std::uint8_t>(top ? 0 : 255), 255});
      }
    // The empty write is there for the path it returns. The PNG writer then fills the same file.
    const auto path = folder.Write(relative, "");
    std::string error;
    // A fatal assertion leaves only this helper. The calling test is marked as failed but runs on.
    ASSERT_TRUE(Engine::WritePng(path.string(), width, height, rgba, error)) << error;
  }

  // GoogleTest builds a new fixture object for each test, so no test sees another's files. As a
  // member, the folder also outlives TearDown, where the resources are dropped.
  Halvorn::Testing::TempFolder folder;
};

TEST_F(RenderKinds, ATextureLoadsFromAnImageAndIsShared) {
  WritePng("Textures/Flag.png", 4, 2);
  const auto texture = Resources::Load<Texture2D>("Textures/Flag");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->Width(), 4);
  EXPECT_EQ(texture->Height(), 2);
  // Row 0 is the top of the image: the first pixel is red, and the last one, at (3, 1), is blue.
  EXPECT_EQ(texture->GetPixel(0, 0), (Engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(texture->GetPixel(3, 1), (Engine::Color{0, 0, 1, 1}));
  // Compares pointers, not pixels: the second load must hand back the same texture object.
  EXPECT_EQ(Resources::Load<Texture2D>("Textures/Flag"), texture);
}

TEST_F(RenderKinds, AMaterialFileGivesItsShaderColourTextureAndQueue) {
  WritePng("Textures/Flag.png", 4, 2);
  folder.Write("Materials/Flag.mat.json", R"({"shader": "Sprites/Default", "color": {"r": 0.5, "g": 1, "b": 0},
    "mainTexture": "Textures/Flag", "mainTextureOffset": {"x": 0.25, "y": 0}, "mainTextureScale": {"x": 2, "y": 1},
    "blend": "Additive", "renderQueue": 3100})");
  const auto material = Resources::Load<Material>("Materials/Flag");
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->Shader().Name(), "Sprites/Default");
  // The file gives no "a", and the alpha comes back as 1.
  EXPECT_EQ(material->GetColor(), (Engine::Color{0.5f, 1, 0, 1}));
  EXPECT_EQ(material->MainTexture(), Resources::Load<Texture2D>("Textures/Flag"));
  EXPECT_EQ(material->MainTextureOffset(), Engine::Vector2(0.25f, 0));
  EXPECT_EQ(material->MainTextureScale(), Engine::Vector2(2, 1));
  EXPECT_EQ(material->Blend(), Engine::BlendMode::Additive);
  EXPECT_EQ(material->RenderQueue(), 3100);
  EXPECT_TRUE(material->IsTransparent());
}

struct BrokenFile {
  std::string name;
  std::string file;      // written under the content folder
  std::string contents;  // "PNG:w:h" writes a picture of that size
  std::string load;      // "texture" or "material", by path without extension
  std::string message;
};
std::string CaseName(const BrokenFile& c) { return c.name; }
void PrintTo(const BrokenFile& c, std::ostream* os) { *os << c.name; }

class BrokenRenderFile : public RenderKinds, public testing::WithParamInterface<BrokenFile> {};

TEST_P(BrokenRenderFile, IsAnErrorNamingTheFileAndTheRestLoads) {
  const BrokenFile& c = GetParam();
  // A limit of 64 lets a picture of 65 x 2 be too large without writing a huge file, while the
  // good 2 x 2 texture still fits.
  Engine::RenderTexture::SetMaxSize(64);
  WritePng("Textures/Good.png", 2, 2);
  folder.Write("Materials/Good.mat.json", R"({"shader": "Unlit", "mainTexture": "Textures/Good"})");
  // Searching backwards from position 0 can match only at the start, so this is a test for the
  // prefix.
  if (c.contents.rfind("PNG:", 0) == 0) {
    // For "PNG:65:2" the rest is "65:2", and stoi stops at the colon and gives 65. The height is
    // read after the last colon, giving 2.
    const int w = std::stoi(c.contents.substr(4));
    const int h = std::stoi(c.contents.substr(c.contents.rfind(':') + 1));
    WritePng(c.file, w, h);
  } else {
    folder.Write(c.file, c.contents);
  }
  // Cuts at the first dot, so "Materials/Bad.mat.json" becomes "Materials/Bad". A case's path must
  // therefore have no dot before its extension.
  const std::string path = c.file.substr(0, c.file.find('.'));
  std::string error;
  const bool loaded = c.load == "texture" ? Resources::Load<Texture2D>(path, error) != nullptr
                                          : Resources::Load<Material>(path, error) != nullptr;
  EXPECT_FALSE(loaded);
  EXPECT_NE(error.find("'" + c.file + "'"), std::string::npos) << error;
  EXPECT_NE(error.find(c.message), std::string::npos) << error;
  // Loaded after the failure on purpose: one broken file must not stop a sound material, or the
  // texture it names, from loading.
  EXPECT_NE(Resources::Load<Material>("Materials/Good"), nullptr);
}

// The material cases can share one file name because each runs in a folder of its own.
// MissingTexture expects two reasons in one message: the material's complaint, followed by why the
// texture itself did not load.
INSTANTIATE_TEST_SUITE_P(
    RenderKinds, BrokenRenderFile,
    testing::Values(BrokenFile{"UndecodableImage", "Textures/Bad.png", "not a picture", "texture",
                               "is not a valid image"},
                    BrokenFile{"ImagePastTheDeviceLimit", "Textures/Huge.png", "PNG:65:2", "texture",
                               "65x2 pixels is outside what the device takes"},
                    BrokenFile{"UnknownShader", "Materials/Bad.mat.json", R"({"shader": "Toon/Outline"})", "material",
                               "unknown shader 'Toon/Outline'"},
                    BrokenFile{"NoShader", "Materials/Bad.mat.json", R"({"color": {"r": 1, "g": 1, "b": 1}})",
                               "material", "needs a \"shader\""},
                    BrokenFile{"UnknownKey", "Materials/Bad.mat.json", R"({"shader": "Unlit", "glow": 3})", "material",
                               "unknown key \"glow\""},
                    BrokenFile{"ColourNotFinite", "Materials/Bad.mat.json",
                               R"({"shader": "Unlit", "color": {"r": "red", "g": 0, "b": 0}})", "material",
                               "\"r\" must be a finite number"},
                    BrokenFile{"MissingTexture", "Materials/Bad.mat.json",
                               R"({"shader": "Unlit", "mainTexture": "Textures/Nowhere"})", "material",
                               "its main texture does not load: there is no texture 'Textures/Nowhere'"},
                    BrokenFile{"QueueOutOfRange", "Materials/Bad.mat.json", R"({"shader": "Unlit", "renderQueue": -4})",
                               "material", "\"renderQueue\" must be a whole number"},
                    BrokenFile{"NotJson", "Materials/Bad.mat.json", "{shader: Unlit", "material", "line 1"}),
    Halvorn::Testing::NameOfCase{});

}  // namespace
