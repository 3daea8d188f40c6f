// The embedded square through the started service, playing downloaded video creatives with the
// real video player on a host object: the order of its creatives and impressions, its switches,
// clicks, hides, a show from a worker thread, its argument checks, and a creative that cannot be
// played.

#include "framework/crosspromo/ads/EmbeddedSquare.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/NullRenderDevice.h"
#include "engine/video/FfmpegVideoReader.h"
#include "engine/video/VideoSystem.h"
#include "tests/engine/video/TestVideos.h"
#include "tests/framework/crosspromo/CrossPromoFixture.h"
#include "tests/support/CaseNames.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ThrowingExceptions.h"

namespace Halvorn::Testing {
namespace {

using CrossPromo::EmbeddedSquare;
using Lines = std::vector<std::string>;

// Each test walks the same path: Play gets creatives into the service, Square takes the ad and
// subscribes to its signals, ShowOnHost starts it. The signals and the hide handler all append to
// seen_, so one list compared with the expected one checks both what happened and in which order.
class EmbeddedSquareTest : public CrossPromoTest {
 protected:
  // The reader factory is set through a static call and would outlive the test, so the destructor
  // puts an empty one in its place.
  EmbeddedSquareTest() { Engine::RegisterFfmpegVideoReader(); }
  ~EmbeddedSquareTest() override { Engine::VideoPlayer::SetReaderFactory({}); }

  // Serves the test clip under each name (and a page for each app's impression), starts, and feeds
  // one square entry per app, waiting until the first has its creative.
  void Play(const std::vector<std::pair<std::string, std::string>>& apps, const std::string& members = "") {
    // Encoded once and kept as bytes, so the temporary folder can go as soon as the lambda
    // returns. At 10 frames a second, 0.5 seconds make five frames, the pass length that
    // SquareSwitchesTest counts with.
    static const std::string clip = [] {
      TempFolder folder;
      WriteTestVideo(folder / "clip.mkv", TestVideo{32, 32, 10, 0.5});
      std::ifstream in(folder / "clip.mkv", std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    std::vector<WaterfallEntry> entries;
    for (const auto& [app, content] : apps) {
      // The garbage goes out under the same video content type as the clip, so it is fetched like
      // any creative and fails only when it is played.
      server_.Serve(content, content == "garbage.mkv" ? std::string("not a video at all") : clip, "video/x-matroska");
      server_.Serve("impression-" + app, "ok", "text/plain");
      entries.push_back(Entry(app, content));
    }
    if (!members.empty()) SetCrossPromo(members);
    ASSERT_TRUE(Start());
    Feed(AdUnit::EmbeddedSquare, entries);
    ASSERT_TRUE(RunUntil([&] { return Service()->IsAdAvailable(AdUnit::EmbeddedSquare); }));
    // The first waterfall fetches the first entry only (its download holds the prefetch); the same
    // waterfall again finds it on the device and fetches the second.
    Feed(AdUnit::EmbeddedSquare, entries);
    // Picks index 1, or index 0 when there is a single app: min(1, 1 - 1) = 0, whose creative was
    // already requested, so the wait below ends at once. The list must hold at least one app.
    const std::string& second = apps[std::min<std::size_t>(1, apps.size() - 1)].second;
    ASSERT_TRUE(RunUntil([&] { return Requests(second) >= 1; }));
    // The wait above ends on a request, not on a finished download; these frames give the service
    // time to take the creative in.
    RunFrames(10);
  }
  // Call after Play, when an ad is available, and before showing, or the first Shown would be
  // missed.
  std::shared_ptr<EmbeddedSquare> Square() {
    auto square = std::dynamic_pointer_cast<EmbeddedSquare>(Service()->GetAd(AdUnit::EmbeddedSquare));
    // EXPECT rather than ASSERT, because ASSERT can only return from a void function; the null
    // return follows by hand.
    EXPECT_NE(square, nullptr);
    if (!square) return nullptr;
    // Captures the raw pointer: a shared_ptr held by a handler on the square's own signal would
    // keep the square alive through itself.
    connections_.push_back(square->Shown.Connect(
        [this, s = square.get()] { seen_.push_back(s->CurrentlyDisplayedAdInfo().promotedAppId); }));
    connections_.push_back(square->Hidden.Connect([this] { seen_.push_back("Hidden"); }));
    connections_.push_back(square->Clicked.Connect([this] { seen_.push_back("Clicked"); }));
    connections_.push_back(square->ShowFailed.Connect([this] { seen_.push_back("ShowFailed"); }));
    return square;
  }
  // The handler logs its own line, so tests can see that it runs before the Hidden signal.
  void ShowOnHost(EmbeddedSquare& square) {
    square.Show(texture_, &host_, [this](EmbeddedSquare&) { seen_.push_back("hide handler"); });
  }

  // Must stay ahead of video_, which is built with a reference to it.
  Engine::NullRenderDevice device_{64, 64};
  Engine::VideoSystem video_{frames_.Scenes(), device_};
  Engine::GameObject& host_ = Engine::GameObject::Create("Square Host");
  std::shared_ptr<Engine::RenderTexture> texture_ = std::make_shared<Engine::RenderTexture>(32, 32, 0);
  Lines seen_;
  // Declared after seen_ and so destroyed before it: the handlers are disconnected while the list
  // they write to still exists.
  std::vector<Engine::ScopedConnection> connections_;
};

TEST_F(EmbeddedSquareTest, PlaysThreeCreativesInOrderWithOneImpressionEachAndWraps) {
  Play({{"a", "a.mkv"}, {"b", "b.mkv"}, {"c", "c.mkv"}});
  auto square = Square();
  ShowOnHost(*square);
  // The fourth show is the proof of wrapping: after c comes a again.
  ASSERT_TRUE(RunUntil([&] { return seen_.size() >= 4; }));
  EXPECT_EQ(seen_, (Lines{"a", "b", "c", "a"}));
  // Two shows of a mean two impressions. The request follows the show with some delay, hence a
  // wait instead of a plain check.
  ASSERT_TRUE(RunUntil([&] { return Requests("impression-a") == 2; }));
  EXPECT_EQ(Requests("impression-b"), 1);
  EXPECT_EQ(Requests("impression-c"), 1);
  EXPECT_TRUE(Logged(FilteredLogger::Severity::Info, "[CP] Show embedded square with promoted app id b."));
  square->Hide();
}

TEST_F(EmbeddedSquareTest, AOneEntryPlacementShowsItsCreativeAgainAtEachEnd) {
  Play({{"a", "a.mkv"}});
  auto square = Square();
  ShowOnHost(*square);
  ASSERT_TRUE(RunUntil([&] { return seen_.size() >= 3; }));
  EXPECT_EQ(seen_, (Lines{"a", "a", "a"}));
  // At least three, not exactly three: further passes may start while the third request is still
  // on its way.
  ASSERT_TRUE(RunUntil([&] { return Requests("impression-a") >= 3; }));
  square->Hide();
}

// One setting of the two switches and the end it leads to. When hides is true the square is gone
// after a single pass; otherwise the same player carries on.
struct Switches {
  std::string name;
  bool autoNext;
  bool loop;
  bool hides;  // else it loops without another show
};
std::string CaseName(const Switches& c) { return c.name; }
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const Switches& c, std::ostream* os) { *os << c.name; }

class SquareSwitchesTest : public EmbeddedSquareTest, public ::testing::WithParamInterface<Switches> {};

TEST_P(SquareSwitchesTest, DecideWhatTheEndOfACreativeDoes) {
  // The second creative is there to be caught: if the square moved on by itself, "b" would turn up
  // in seen_.
  Play({{"a", "a.mkv"}, {"b", "b.mkv"}});
  auto square = Square();
  square->SetAutoDisplayNextCreation(GetParam().autoNext);
  square->SetLoopCreationInManualMode(GetParam().loop);
  ShowOnHost(*square);
  // Fetched while the square is showing, since Player() is null once it has hidden. Only the
  // looping branch uses the pointer afterwards.
  Engine::VideoPlayer* player = square->Player();
  ASSERT_NE(player, nullptr);
  if (GetParam().hides) {
    ASSERT_TRUE(RunUntil([&] { return square->IsDestroyed(); }));
    EXPECT_EQ(seen_, (Lines{"a", "hide handler", "Hidden"}));
    EXPECT_EQ(square->Player(), nullptr);
  } else {
    // Three passes of five frames, no further show.
    ASSERT_TRUE(RunUntil([&] { return player->FramesShown() >= 15; }));
    EXPECT_EQ(seen_, Lines{"a"});
    EXPECT_TRUE(player->IsPlaying());
    // Looping repeats the video, not the show, so three passes still cost one impression.
    EXPECT_EQ(Requests("impression-a"), 1);
    square->Hide();
  }
}

// Both cases turn automatic display off, as the loop switch is about manual mode; the default of
// moving on is covered by the tests above.
INSTANTIATE_TEST_SUITE_P(Combinations, SquareSwitchesTest,
                         ::testing::Values(Switches{"ManualLooping", false, true, false},
                                           Switches{"ManualWithoutLoop", false, false, true}),
                         NameOfCase{});

TEST_F(EmbeddedSquareTest, WithoutAutomaticImpressionsOnlyImpressReports) {
  Play({{"a", "a.mkv"}});
  auto square = Square();
  square->SetAutoExecuteImpression(false);
  square->SetAutoDisplayNextCreation(false);
  ShowOnHost(*square);
  // Ten frames give an automatic impression the chance to go out, so the zero below means
  // something.
  RunFrames(10);
  EXPECT_EQ(Requests("impression-a"), 0);
  square->Impress();
  ASSERT_TRUE(RunUntil([&] { return Requests("impression-a") == 1; }));
  square->Hide();
}

// With behaviour 2 a click hides the square within the call itself: the whole list is checked
// without running a frame. Once hidden, another Hide is a logic error.
TEST_F(EmbeddedSquareTest, HideOnClickCallsTheHideHandlerThenHiddenAndASecondTapIsIgnored) {
  Play({{"a", "a.mkv"}}, R"("embeddedSquareConfiguration":{"behaviourOnClick":2})");
  auto square = Square();
  ShowOnHost(*square);
  square->Click();
  EXPECT_EQ(seen_, (Lines{"a", "Clicked", "hide handler", "Hidden"}));
  {
    ThrowingExceptions throwing;
    EXPECT_THROW(square->Hide(), std::logic_error) << "a second hide";
  }
}

// The two clicks come with no frame between them, so the second arrives while the first is still
// being handled and must not raise Clicked again. Behaviour 0 leaves the square alive and playing.
TEST_F(EmbeddedSquareTest, DoingNothingOnClickKeepsPlayingAndIgnoresATapWhileTheTargetsRun) {
  Play({{"a", "a.mkv"}}, R"("embeddedSquareConfiguration":{"behaviourOnClick":0})");
  auto square = Square();
  ShowOnHost(*square);
  square->Click();
  square->Click();
  EXPECT_EQ(seen_, (Lines{"a", "Clicked"}));
  EXPECT_FALSE(square->IsDestroyed());
  EXPECT_TRUE(square->Player()->IsPlaying());
  square->Hide();
}

TEST_F(EmbeddedSquareTest, AShowFromAWorkerThreadShowsAtTheNextDrain) {
  Play({{"a", "a.mkv"}});
  auto square = Square();
  // Joined at once, so the worker is finished before seen_ is read. The list is still empty then,
  // which shows that the call only queued the show; the frames run by RunUntil carry it out on the
  // test's thread.
  std::thread([&] { ShowOnHost(*square); }).join();
  EXPECT_TRUE(seen_.empty());
  ASSERT_TRUE(RunUntil([&] { return !seen_.empty(); }));
  EXPECT_EQ(seen_, Lines{"a"});
  EXPECT_NE(square->Player(), nullptr);
  square->Hide();
}

TEST_F(EmbeddedSquareTest, AShowWithoutHostIsAnArgumentErrorNamingItAndHoldsNothing) {
  Play({{"a", "a.mkv"}});
  auto square = Square();
  ThrowingExceptions throwing;
  try {
    square->Show(texture_, nullptr, [](EmbeddedSquare&) {});
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    // The message has to name the missing argument, so that a caller who passed several can tell
    // which one was wrong.
    EXPECT_NE(std::string(e.what()).find("'host'"), std::string::npos) << e.what();
  }
  // The failed call must leave nothing behind: no player on the square, no component on the host.
  EXPECT_EQ(square->Player(), nullptr);
  EXPECT_EQ(host_.GetComponent<Engine::VideoPlayer>(), nullptr);
  // Show without arguments relies on a texture and host given earlier. It throws here, so the
  // refused call did not keep its valid texture as half a setup.
  EXPECT_THROW(square->Show(), std::logic_error) << "the square needs a texture and a host";
}

TEST_F(EmbeddedSquareTest, ACreativeThatCannotBePlayedEndsAndTheNextPlays) {
  Play({{"g", "garbage.mkv"}, {"a", "a.mkv"}});
  auto square = Square();
  ShowOnHost(*square);
  ASSERT_TRUE(RunUntil([&] { return seen_.size() >= 2; }));
  // The broken creative still counts as shown, since Shown fires before playing fails; the square
  // then moves on as it does at a normal end.
  EXPECT_EQ(seen_[0], "g");
  EXPECT_EQ(seen_[1], "a");
  square->Hide();
}

}  // namespace
}  // namespace Halvorn::Testing
