// The render size: set apart from the window's, refused when it makes no sense, and the map of
// window pointer positions into it.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/platform/Screen.h"
#include "tests/support/CapturedDiagnostics.h"
#include "tests/support/CaseNames.h"

namespace {

using Engine::Screen;
using Engine::Vector2;

// The size lives in static Screen state that outlasts a test, so it is reset on both sides of each
// one. Every test starts from a 1080 x 1920 window with no render size set.
class ScreenResolution : public testing::Test {
 protected:
  void SetUp() override {
    Screen::Reset();
    Screen::SetSize(1080, 1920);
  }
  void TearDown() override { Screen::Reset(); }
};

TEST_F(ScreenResolution, FollowsTheWindowUntilSetThenStaysApartFromIt) {
  EXPECT_EQ(Screen::Width(), 1080);
  // Fractions round to the nearest whole pixel: 540.4 gives 540 and 959.6 gives 960.
  ASSERT_TRUE(Screen::SetResolution(540.4, 959.6, true));
  EXPECT_EQ(Screen::Width(), 540);
  EXPECT_EQ(Screen::Height(), 960);
  EXPECT_TRUE(Screen::FullScreen());
  Screen::SetSize(720, 1280);  // the window is resized
  EXPECT_EQ(Screen::Width(), 540);
  EXPECT_EQ(Screen::WindowWidth(), 720);
  // Each axis scales by render size over window size: 720 * 540 / 720 = 540 across, and 640 * 960
  // / 1280 = 480 down.
  EXPECT_EQ(Screen::WindowToRenderPoint({720, 640}), Vector2(540, 480));
  EXPECT_EQ(Screen::WindowToRenderPoint({0, 0}), Vector2(0, 0));
}

TEST_F(ScreenResolution, TheDisplaySizeIsTheWindowsUntilThePlatformSays) {
  EXPECT_EQ(Screen::DisplayWidth(), 1080);
  Screen::SetDisplaySize(1440, 2560);
  EXPECT_EQ(Screen::DisplayWidth(), 1440);
  EXPECT_EQ(Screen::DisplayHeight(), 2560);
}

struct BadSize {
  std::string name;
  double width, height;
};
std::string CaseName(const BadSize& c) { return c.name; }
void PrintTo(const BadSize& c, std::ostream* os) { *os << c.name; }

class RefusedResolution : public ScreenResolution, public testing::WithParamInterface<BadSize> {};

TEST_P(RefusedResolution, LeavesTheRenderSizeAsItWas) {
  // A good size with full screen on comes first, so there is a state to lose. The refused call
  // asks for full screen off, which lets the last check show that the flag is left alone along
  // with the size.
  ASSERT_TRUE(Screen::SetResolution(400, 700, true));
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  EXPECT_FALSE(Screen::SetResolution(GetParam().width, GetParam().height, false));
  EXPECT_TRUE(diagnostics.Contains("it stays 400 x 700"))
      << (diagnostics.Entries().empty() ? "" : diagnostics.Entries()[0].message);
  EXPECT_EQ(Screen::Width(), 400);
  EXPECT_EQ(Screen::Height(), 700);
  EXPECT_TRUE(Screen::FullScreen());
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The cases spoil one dimension at a time, so each must be checked by itself. 0.4 is above zero
// but rounds to 0, so the check has to hold for the rounded size too.
INSTANTIATE_TEST_SUITE_P(ScreenResolution, RefusedResolution,
                         testing::Values(BadSize{"Zero", 0, 700}, BadSize{"Negative", 400, -1},
                                         BadSize{"RoundsToZero", 0.4, 700}, BadSize{"NotANumber", kNaN, 700},
                                         BadSize{"Infinite", 400, kInfinity}, BadSize{"PastTheLimit", 20000, 700}),
                         Halvorn::Testing::NameOfCase{});

}  // namespace
