// The conversion reporters over a real store in a temporary folder and a wall clock the test
// sets: the first start date stored once in its binary code and read back after a reopen, a
// stored date that does not read, the switch that turns reporting off, both band tables with
// halves to even, and which reports reach the attribution SDK on the first day and within 24 hours.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs/Preferences.h"
#include "engine/time/Time.h"
#include "publisher/attribution/ConversionReporter.h"
#include "tests/publisher/PublisherFixture.h"
#include "tests/support/CaseNames.h"
#include "tests/support/ScriptedPublisherNatives.h"
#include "tests/support/TempFolder.h"

namespace Tarnwick::HyperCasual {
namespace {

using Strings = std::vector<std::string>;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

// The date has to exist in the calendar, since the result is dereferenced unchecked. Everything
// below the hour is zero.
Engine::DateTime Utc(int year, int month, int day, int hour = 0) {
  return *Engine::DateTime::FromCalendar(year, month, day, hour, 0, 0, 0, Engine::DateTimeKind::Utc);
}

// Each test drives the reporter through three things it can set: the stored preferences, the
// configuration and the clock. What reaches the SDK is read back through Sent.
class ConversionReporterTest : public Testing::PublisherTest {
 protected:
  ConversionReporterTest() {
    OpenStore();
    Engine::Time::SetWallClock(clock_);
  }

  // Called again in a test, it opens the same folder anew, which stands for a restart of the game.
  void OpenStore() { Engine::Preferences::SetStore(Engine::Preferences::OpenInFolder(folder_.Path())); }
  static void Configure(PropertyListValues values) { DEVID::SetConfiguration(std::move(values)); }
  static std::string Stored() {
    return Engine::Preferences::Store().GetString(ConversionReporter::FirstStartDateKey, "<none>");
  }
  Strings Sent() const { return attribution_.CallsOf("updateConversionValue"); }

  Halvorn::Testing::TempFolder folder_;
  // Shared with Engine::Time, so advancing it here moves the time the reporter sees. Its
  // initializer runs before the constructor body that hands it over.
  std::shared_ptr<Engine::FixedWallClock> clock_ = std::make_shared<Engine::FixedWallClock>(Utc(2024, 1, 1));
  Halvorn::Testing::LaterPosts posts_;
  Halvorn::Testing::ScriptedAttribution attribution_{posts_};
};

TEST_F(ConversionReporterTest, FirstStartDateIsStoredOnceInItsBinaryCodeAndReadBackAfterAReopen) {
  ConversionReporter& first = ConversionReporter::Create();
  EXPECT_EQ(ConversionReporter::Instance(), &first);
  EXPECT_TRUE(first.Enabled());
  EXPECT_EQ(Stored(), "5250082658427387904");

  // Without the three days a second reporter that wrote the date again would store the same text
  // and go unnoticed.
  clock_->Advance(hours(24 * 3));
  ConversionReporter::Create();
  EXPECT_EQ(Stored(), "5250082658427387904");

  // Drops the open store first, so the date has to come from what was written to the folder. The
  // code keeps the kind along with the moment, as the date reads back as UTC.
  Engine::Preferences::Reset();
  OpenStore();
  const ConversionReporter& reopened = ConversionReporter::Create();
  ASSERT_TRUE(reopened.FirstStartDate());
  EXPECT_EQ(*reopened.FirstStartDate(), Utc(2024, 1, 1));
  EXPECT_EQ(reopened.FirstStartDate()->Kind(), Engine::DateTimeKind::Utc);
  EXPECT_EQ(Stored(), "5250082658427387904");
}

// The unreadable text is neither replaced by today's date nor taken as a first start. The clock
// has not moved, so the missing date is what keeps the report back.
TEST_F(ConversionReporterTest, AStoredDateThatDoesNotReadIsKeptAndReportsNothing) {
  Engine::Preferences::Store().SetString(ConversionReporter::FirstStartDateKey, "yesterday");
  ConversionReporter& reporter = ConversionReporter::Create();
  EXPECT_FALSE(reporter.FirstStartDate());
  EXPECT_TRUE(Logged("is no date"));
  EXPECT_EQ(Stored(), "yesterday");
  reporter.UpdateConversionValue(0.5f);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(ConversionReporterTest, TheSkAdNetworkSwitchTurnsEitherReporterOff) {
  // HC_MidCore chooses between the two reporters, so the switch is tried with each of them.
  for (const char* midCore : {"FALSE", "TRUE"}) {
    Configure({{"HC_USE_AF_SKADNETWORK", "true"}, {"HC_MidCore", midCore}});
    ConversionReporter& reporter = ConversionReporter::Create();
    EXPECT_FALSE(reporter.Enabled()) << midCore;
    reporter.UpdateConversionValue(0.5f);
  }
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(Stored(), "<none>") << "an idle reporter stores no date";
}

struct BandCase {
  float revenue;
  int value;
};

TEST(ConversionBands, DefaultReporterRoundsHalvesToEven) {
  const BandCase cases[] = {{-0.01f, 0}, {0.0f, 0},   {0.05f, 5},  {0.1f, 10},  {0.375f, 24}, {0.9f, 50},
                            {0.91f, 50}, {1.25f, 53}, {1.75f, 59}, {1.94f, 60}, {1.95f, 61},  {5.0f, 61}};
  for (const BandCase& c : cases) EXPECT_EQ(ConversionValueOf(c.revenue), c.value) << c.revenue;
}

// The neighbours 1.15 and 1.16, and 87.5 and 87.51, lie on either side of a step: 1.15 still gives
// 19 and 1.16 already 20. A limit moved by a cent therefore fails here. Above the last step the
// value stays at 31.
TEST(ConversionBands, MidCoreReporterComparesFloats) {
  const BandCase cases[] = {{-0.01f, 0}, {0.05f, 5},   {0.1f, 10},   {0.25f, 11}, {0.7f, 16},  {1.0f, 19},
                            {1.15f, 19}, {1.16f, 20},  {1.5f, 20},   {1.85f, 21}, {2.5f, 22},  {4.0f, 23},
                            {6.0f, 24},  {8.5f, 25},   {15.0f, 26},  {25.0f, 27}, {40.0f, 28}, {62.5f, 29},
                            {87.5f, 30}, {87.51f, 31}, {1000.0f, 31}};
  for (const BandCase& c : cases) EXPECT_EQ(MidCoreConversionValueOf(c.revenue), c.value) << c.revenue;
}

struct WindowCase {
  const char* name;
  bool midCore;
  float revenue;
  std::chrono::seconds afterFirstStart;  // the first start at 2024-01-01 10:00 UTC
  // The argument the SDK must get, as text; unset when no call may be made.
  std::optional<const char*> sent;
};
std::string CaseName(const WindowCase& c) { return c.name; }
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

// The two reporters measure the window differently. From 10:00, 13 h 59 min later is 23:59 on the
// same date and the default reporter sends; 14 h later is midnight, a new date, and it does not.
// The mid-core reporter counts elapsed time instead: it still sends at exactly 24 hours, but not a
// second later.
const WindowCase kWindowCases[] = {
    {"DefaultOnTheFirstDay", false, 1.25f, hours(13) + minutes(59), "53"},
    {"DefaultOnTheSecondDayWithinTwentyFourHours", false, 1.25f, hours(14), std::nullopt},
    {"DefaultAtTwentyFourHours", false, 1.25f, hours(24), std::nullopt},
    {"MidCoreOnTheSecondDayWithinTwentyFourHours", true, 1.15f, hours(14), "19"},
    {"MidCoreAtTwentyFourHours", true, 87.5f, hours(24), "30"},
    {"MidCoreJustAfterTwentyFourHours", true, 87.5f, hours(24) + seconds(1), std::nullopt},
};

class ConversionWindow : public ConversionReporterTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(ConversionWindow, ReportsOnlyInsideTheReportingWindow) {
  // Set before Create, because creating the reporter stores the current time as the first start.
  clock_->Set(Utc(2024, 1, 1, 10));
  Configure({{"HC_MidCore", GetParam().midCore ? "TRUE" : "FALSE"}});
  ConversionReporter::Create();
  clock_->Advance(GetParam().afterFirstStart);
  ConversionReporter::Instance()->UpdateConversionValue(GetParam().revenue);
  EXPECT_EQ(Sent(), GetParam().sent ? Strings{*GetParam().sent} : Strings{});
  // This is the first revenue reported in a new store, so the lifetime total must equal it.
  if (GetParam().midCore && GetParam().sent) {
    EXPECT_FLOAT_EQ(Engine::Preferences::Store().GetFloat(MidCoreConversionReporter::LifetimeRevenueKey),
                    GetParam().revenue);
  }
}

INSTANTIATE_TEST_SUITE_P(Times, ConversionWindow, ::testing::ValuesIn(kWindowCases), Halvorn::Testing::NameOfCase{});

}  // namespace
}  // namespace Tarnwick::HyperCasual
