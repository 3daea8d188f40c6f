/*
 * Passes inline JSON to ReadFontAsset, with a file name and the Load callback that turns resource
 * paths into faces, and checks the asset that comes back together with the diagnostics raised on
 * the way. Errors in the JSON or in the main face give the shared default asset and one error,
 * while a fallback face that fails is dropped and the asset is kept. The file name passed in is
 * checked through the messages, which must name it.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/text/DefaultFont.h"
#include "engine/text/FontAssetFile.h"
#include "tests/engine/text/TextFixtures.h"
#include "tests/support/CapturedDiagnostics.h"
#include "tests/support/CaseNames.h"

namespace {

using Engine::ReadFontAsset;

// Faces by resource path; anything else fails to load, as a missing or damaged file would.
std::shared_ptr<Engine::FontFace> Load(const std::string& resource) {
  if (resource == "fonts/DejaVuSans") return Engine::Testing::LatinFace();
  if (resource == "fonts/DroidSansFallback") return Engine::Testing::CjkFace();
  // Null is how a failed load reaches ReadFontAsset; the FaceMissing case and the left-out
  // fallback both get here with "fonts/Gone".
  return nullptr;
}

TEST(FontAssetFileTest, ReadsEveryField) {
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  const auto font = ReadFontAsset(R"({"face": "fonts/DejaVuSans", "ownSize": 32, "lineHeightOffset": 4,
      "dynamic": false, "fallbacks": ["fonts/DroidSansFallback"],
      "sprites": {"texture": "ui/icons", "textureWidth": 64, "textureHeight": 32,
                  "sprites": [{"name": "coin", "x": 0, "y": 0, "width": 32, "height": 32}]}})",
                                  "Fonts/Main.json", Load);
  ASSERT_NE(font, nullptr);
  // This compares shared pointers, so it holds only while LatinFace() hands out the same face on
  // each call.
  EXPECT_EQ(font->Face(), Engine::Testing::LatinFace());
  EXPECT_EQ(font->OwnSize(), 32);
  EXPECT_FALSE(font->Dynamic());
  EXPECT_FLOAT_EQ(font->LineHeight(), font->Face()->LineHeight(32) + 4);
  // The offset is given at the asset's own size and scales with the size asked for: 4 at size 32
  // becomes 4 * 16 / 32 = 2 at size 16.
  EXPECT_FLOAT_EQ(font->LineHeight(16), font->Face()->LineHeight(16) + 2);
  ASSERT_EQ(font->Fallbacks().size(), 1u);
  // The Latin face lacks this character, so a true answer shows that the fallback list was
  // searched.
  EXPECT_TRUE(font->HasCharacter(U'\u4E2D'));
  ASSERT_EQ(font->Sprites().sprites.size(), 1u);
  EXPECT_EQ(font->Sprites().sprites[0].name, "coin");
  EXPECT_EQ(diagnostics.Errors(), 0);
}

struct BadCase {
  const char* name;
  const char* json;
  // A fragment that must occur somewhere in the message, not the whole message.
  const char* error;
};

std::string CaseName(const BadCase& c) { return c.name; }
// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failing case would be shown as raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class FontAssetFileErrorTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(FontAssetFileErrorTest, NamesTheFileAndTheDefaultFontServes) {
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  const auto font = ReadFontAsset(GetParam().json, "Fonts/Bad.json", Load);
  // Equality of pointers: a refused file must yield the shared default asset itself, not null and
  // not a second asset with like settings.
  EXPECT_EQ(font, Engine::DefaultFontAsset());
  ASSERT_EQ(diagnostics.Errors(), 1);
  // Index 0 exists here because the ASSERT above ends the test unless exactly one error was
  // recorded.
  const auto message = diagnostics.Messages(Engine::Severity::Error)[0];
  EXPECT_NE(message.find("Fonts/Bad.json"), std::string::npos) << message;
  EXPECT_NE(message.find(GetParam().error), std::string::npos) << message;
  EXPECT_NE(message.find("the default font is used"), std::string::npos) << message;
}

// The size cases fail at different stages. 1e999 does not fit a double, so it is refused as a
// number, while 5000 and 0 are readable numbers refused by the check on "ownSize", whose message
// names the key. Fragments such as "\"x\"" include the quotes so that they match the key and not a
// stray letter.
INSTANTIATE_TEST_SUITE_P(
    Cases, FontAssetFileErrorTest,
    ::testing::Values(
        BadCase{"NotJson", "{face", "line 1"}, BadCase{"NotAnObject", "[]", "not a JSON object"},
        BadCase{"NoFace", "{}", "\"face\" must be a text"},
        BadCase{"FaceMissing", R"({"face": "fonts/Gone"})", "its face fonts/Gone could not be loaded"},
        BadCase{"SizeOutOfRange", R"({"face": "fonts/DejaVuSans", "ownSize": 1e999})", "number out of range"},
        BadCase{"SizeTooLarge", R"({"face": "fonts/DejaVuSans", "ownSize": 5000})", "\"ownSize\""},
        BadCase{"SizeZero", R"({"face": "fonts/DejaVuSans", "ownSize": 0})", "\"ownSize\""},
        BadCase{"SpriteNegative", R"({"face": "fonts/DejaVuSans", "sprites": {"sprites": [{"x": -1}]}})", "\"x\""},
        BadCase{"FallbacksNotAList", R"({"face": "fonts/DejaVuSans", "fallbacks": "x"})", "\"fallbacks\""}),
    Halvorn::Testing::NameOfCase{});

TEST(FontAssetFileTest, AFallbackThatFailsIsLeftOutWithAnError) {
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  const auto font =
      ReadFontAsset(R"({"face": "fonts/DejaVuSans", "fallbacks": ["fonts/Gone", "fonts/DroidSansFallback"]})",
                    "Fonts/Main.json", Load);
  ASSERT_NE(font, nullptr);
  // Two fallbacks are listed and one fails, so one remains; unlike a missing main face, this does
  // not bring in the default font.
  EXPECT_EQ(font->Fallbacks().size(), 1u);
  EXPECT_TRUE(diagnostics.Contains("Font asset Fonts/Main.json: its fallback face fonts/Gone could not be loaded"));
}

}  // namespace
