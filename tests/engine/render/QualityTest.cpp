// Quality levels: what a settings file gives, what each broken one says, and what setting a
// level changes (and leaves for the expensive change).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/files/ContentFolder.h"
#include "engine/render/QualitySettings.h"
#include "tests/support/CaseNames.h"
#include "tests/support/TempFolder.h"

namespace {

using Engine::FilterMode;
using Engine::QualityLevel;
using Engine::QualitySettings;

// Drives the quality state through its two entrances: Set, which picks a level by index, and Load,
// which reads Settings/Quality.json from a content folder. That state is static and shared by the
// whole process, so the fixture resets it on both sides of each test. The broken files run as
// parameters on the same fixture, and each goes through the parser alone and then through Load, to
// see both the message and that the levels in force survive.
class Quality : public testing::Test {
 protected:
  void SetUp() override { QualitySettings::Reset(); }
  void TearDown() override { QualitySettings::Reset(); }
};

TEST_F(Quality, TheBuiltInLevelsAreLowMediumUltraWithUltraInForce) {
  EXPECT_EQ(QualitySettings::Names(), (std::vector<std::string>{"LOW", "MEDIUM", "ULTRA"}));
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
  EXPECT_FALSE(QualitySettings::Shadows());
}

TEST_F(Quality, SettingALevelClampsAndAppliesAntiAliasingOnlyWhenAskedTo) {
  QualitySettings::Set(0, true);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
  EXPECT_EQ(QualitySettings::AntiAliasing(), 0);
  // The level caps the filter that is asked for instead of replacing it: at level 0 Trilinear
  // comes down to Bilinear, while Point, already cheaper, passes unchanged.
  EXPECT_EQ(QualitySettings::Filter(FilterMode::Trilinear), FilterMode::Bilinear);
  EXPECT_EQ(QualitySettings::Filter(FilterMode::Point), FilterMode::Point);
  // Level 2 is in force at once, but the sample count stays at the 0 that Set(0, true) applied.
  // Its own count of 4 shows only after a Set with true.
  QualitySettings::Set(2, false);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
  EXPECT_EQ(QualitySettings::AntiAliasing(), 0) << "the expensive change waits";
  EXPECT_EQ(QualitySettings::Filter(FilterMode::Trilinear), FilterMode::Trilinear);
  // The built-in levels have indices 0 to 2, so 9 lands on 2 and, further down, -3 lands on 0.
  QualitySettings::Set(9, true);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
  EXPECT_EQ(QualitySettings::AntiAliasing(), 4);
  QualitySettings::Set(-3, true);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
}

TEST_F(Quality, TheSettingsFileGivesTheLevelsAndTheOneInForce) {
  Halvorn::Testing::TempFolder folder;
  folder.Write("Settings/Quality.json", R"({"format": "quality", "version": 1, "default": "Fast",
    "levels": [{"name": "Fast", "filtering": "Point", "particleBudget": 0.25}, {"name": "Pretty", "antiAliasing": 8}]})");
  ASSERT_TRUE(QualitySettings::Load(Engine::ContentFolder(folder.Path())));
  EXPECT_EQ(QualitySettings::Names(), (std::vector<std::string>{"Fast", "Pretty"}));
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
  // "default" names its level, and "Fast" is the first in the list, hence index 0. Fast gives no
  // "antiAliasing", which therefore reads as 0.
  EXPECT_EQ(QualitySettings::Current(), (QualityLevel{"Fast", 0, FilterMode::Point, 0.25f}));
  // A level that gives only its sample count gets Trilinear filtering and a full particle budget
  // of 1.
  EXPECT_EQ(QualitySettings::Levels()[1], (QualityLevel{"Pretty", 8, FilterMode::Trilinear, 1}));
}

TEST_F(Quality, NoSettingsFileKeepsTheLevels) {
  Halvorn::Testing::TempFolder folder;
  // An absent file counts as success, unlike a broken one, for which Load returns false.
  EXPECT_TRUE(QualitySettings::Load(Engine::ContentFolder(folder.Path())));
  EXPECT_EQ(QualitySettings::Levels().size(), 3u);
}

struct BrokenQuality {
  std::string name;
  std::string text;
  std::string message;
};
std::string CaseName(const BrokenQuality& c) { return c.name; }
// GoogleTest finds this overload by the argument's type and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const BrokenQuality& c, std::ostream* os) { *os << c.name; }

class BrokenQualityFile : public Quality, public testing::WithParamInterface<BrokenQuality> {};

TEST_P(BrokenQualityFile, IsRefusedAndTheLevelsStay) {
  const BrokenQuality& c = GetParam();
  std::vector<QualityLevel> levels;
  int initial = -1;
  std::string error;
  EXPECT_FALSE(QualitySettings::FromText(c.text, levels, initial, error));
  EXPECT_NE(error.find(c.message), std::string::npos) << error;
  Halvorn::Testing::TempFolder folder;
  folder.Write("Settings/Quality.json", c.text);
  EXPECT_FALSE(QualitySettings::Load(Engine::ContentFolder(folder.Path())));
  EXPECT_EQ(QualitySettings::Names(), (std::vector<std::string>{"LOW", "MEDIUM", "ULTRA"}));
}

// Ends in a comma, so a case must put a brace before it and at least one more key after it. The
// cases start from a std::string because two C strings can't be joined with +.
constexpr const char* kHeader = R"("format": "quality", "version": 1, )";

// Each case breaks one rule and keeps the rest valid, so the expected message can't come from
// another check. WrongFormat spells out its own header because the header is what it breaks.
INSTANTIATE_TEST_SUITE_P(
    Quality, BrokenQualityFile,
    testing::Values(
        BrokenQuality{"WrongFormat", R"({"format": "physics", "version": 1, "levels": [{"name": "A"}]})",
                      "\"format\" must be \"quality\""},
        BrokenQuality{"NoLevels", std::string("{") + kHeader + R"("levels": []})", "at least one level"},
        BrokenQuality{"OddSamples", std::string("{") + kHeader + R"("levels": [{"name": "A", "antiAliasing": 3}]})",
                      "\"antiAliasing\" must be 0, 1, 2, 4 or 8"},
        BrokenQuality{"UnknownFilter",
                      std::string("{") + kHeader + R"("levels": [{"name": "A", "filtering": "Anisotropic"}]})",
                      "\"filtering\" must be"},
        BrokenQuality{"BudgetAboveOne",
                      std::string("{") + kHeader + R"("levels": [{"name": "A", "particleBudget": 2}]})",
                      "\"particleBudget\" must be a number from 0 to 1"},
        BrokenQuality{"RepeatedName", std::string("{") + kHeader + R"("levels": [{"name": "A"}, {"name": "A"}]})",
                      "a second level named 'A'"},
        BrokenQuality{"DefaultNotALevel", std::string("{") + kHeader + R"("default": "B", "levels": [{"name": "A"}]})",
                      "\"default\" must name one of the levels"},
        BrokenQuality{"ShadowsAsked", std::string("{") + kHeader + R"("levels": [{"name": "A", "shadows": true}]})",
                      "unknown key \"shadows\""}),
    Halvorn::Testing::NameOfCase{});

}  // namespace
