// The cross-promotion service started through Core: its configuration checks, its start and stop
// with the source, and the questions every format answers before and after waterfall data.

#include "framework/crosspromo/service/CrossPromoService.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "framework/crosspromo/controllers/BannerController.h"
#include "tests/framework/crosspromo/CrossPromoFixture.h"
#include "tests/support/ThrowingExceptions.h"

namespace Halvorn::Testing {
namespace {

using Severity = FilteredLogger::Severity;

// The AdUnit values 0 to 3, so a check in a loop over this list covers each format.
constexpr AdUnit kFormats[] = {AdUnit::EmbeddedSquare, AdUnit::Banner, AdUnit::Interstitial, AdUnit::Rewarded};

// A section that gives no usable source, with the error line it must cause. An empty section text
// removes the section altogether.
struct ConfigurationCase {
  const char* name;
  std::string section;  // the "CrossPromo" section; empty: none
  const char* error;
};

class CrossPromoConfigurationTest : public CrossPromoTest, public ::testing::WithParamInterface<ConfigurationCase> {};

TEST_P(CrossPromoConfigurationTest, AStartWithoutAUsableSourceLogsWhyAndLeavesTheServiceStopped) {
  SetSection("CrossPromo", GetParam().section);
  // Start still succeeds: a cross-promotion service that cannot run does not fail the framework's
  // start. It stays registered and can be asked, but remains uninitialized.
  ASSERT_TRUE(Start());

  const auto service = Service();
  ASSERT_NE(service, nullptr);
  EXPECT_FALSE(service->IsInitialized());
  EXPECT_TRUE(Logged(Severity::Error, GetParam().error));
  EXPECT_EQ(service->WaterfallsSource(), nullptr);
  // An unstarted service must answer these questions with false and null, so callers need not
  // check IsInitialized first.
  for (const AdUnit format : kFormats) {
    EXPECT_FALSE(service->IsAdAvailable(format));
    EXPECT_EQ(service->GetAd(format), nullptr);
  }
  // Stopped before the journal is read, so that a deinitialize sent to a source that was never
  // started would show up there as well.
  Stop();
  EXPECT_TRUE(ScriptedWaterfallsSource::journal.empty());
}

// Two different errors are kept apart. A missing section and an empty name both count as no source
// given; an unknown type name and the name of a type that is no waterfall source both count as a
// wrong type.
INSTANTIATE_TEST_SUITE_P(
    Sections, CrossPromoConfigurationTest,
    ::testing::Values(
        ConfigurationCase{"NoSection", "", CrossPromoService::NoSourceError},
        ConfigurationCase{"EmptySourceName", R"({"waterfallsSource":""})", CrossPromoService::NoSourceError},
        ConfigurationCase{"UnknownSourceType", R"({"waterfallsSource":"Tests.Nowhere"})",
                          CrossPromoService::SourceTypeError},
        ConfigurationCase{"TypeThatIsNoSource", R"({"waterfallsSource":"Halvorn.CrossPromo.CrossPromoConfigNode"})",
                          CrossPromoService::SourceTypeError}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CrossPromoTest, StartsWithItsSourceAfterConsentAndStopsItFirst) {
  // Sets one value of the service and one of a single format. The later checks on
  // adsDownloadedInAdvance read values that this section leaves out, so they pin the defaults: 2
  // for the square and 1 for the interstitial.
  SetCrossPromo(R"("maximumConcurrentDownloads":5,"bannerConfiguration":{"defaultPlacementIdentifier":"top"})");
  ASSERT_TRUE(Start());
  const auto service = Service();
  ASSERT_TRUE(service->IsInitialized());
  EXPECT_EQ(ScriptedWaterfallsSource::journal, (std::vector<std::string>{"initialize"}));
  EXPECT_EQ(service->AssetsDownloadManager()->MaximumActiveDownloads(), 5);
  EXPECT_EQ(service->GetAdUnitConfiguration(AdUnit::Banner)->defaultPlacementIdentifier, "top");
  EXPECT_EQ(service->GetAdUnitConfiguration(AdUnit::EmbeddedSquare)->adsDownloadedInAdvance, 2);
  EXPECT_EQ(service->GetAdUnitConfiguration(AdUnit::Interstitial)->adsDownloadedInAdvance, 1);

  const auto started = log_.Messages();
  // Gives the index of a log line in the copy taken after the start. A line that is not found gets
  // the index one past the last.
  const auto position = [&](const std::string& line) {
    return std::find(started.begin(), started.end(), line) - started.begin();
  };
  EXPECT_LT(position("Initialize service of type 'Halvorn.Privacy.ConsentService'"),
            position("Initialize service of type 'Halvorn.CrossPromo.CrossPromoService'"));

  Stop();
  // The shared pointer taken earlier keeps the service alive after the stop, so its state can
  // still be read.
  EXPECT_FALSE(service->IsInitialized());
  EXPECT_EQ(ScriptedWaterfallsSource::journal, (std::vector<std::string>{"initialize", "deinitialize"}));
  // The configurations exist only while the service runs; a caller that asks after the stop gets
  // null.
  EXPECT_EQ(service->GetAdUnitConfiguration(AdUnit::Banner), nullptr);
}

TEST_F(CrossPromoTest, BeforeAnyWaterfallNoFormatHasAnAd) {
  ASSERT_TRUE(Start());
  const auto service = Service();
  for (const AdUnit format : kFormats) {
    EXPECT_FALSE(service->IsAdAvailable(format));
    EXPECT_FALSE(service->IsAdAvailable(format, "default"));
    EXPECT_EQ(service->GetAd(format), nullptr);
    EXPECT_FALSE(Controller(format)->IsAvailable());
  }
}

TEST_F(CrossPromoTest, AnEmptyPlacementIsNeverAvailable) {
  ASSERT_TRUE(Start());
  ServeCreative("a.mp4");
  Feed(AdUnit::EmbeddedSquare, {Entry("com.example.a", "a.mp4")});
  // Waits until the format has an ad, so the two false answers below are due to the placement and
  // not to an unfinished download.
  ASSERT_TRUE(RunUntil([] { return Service()->IsAdAvailable(AdUnit::EmbeddedSquare); }));
  EXPECT_FALSE(Service()->IsAdAvailable(AdUnit::EmbeddedSquare, ""));
  EXPECT_FALSE(Service()->IsAdAvailable(AdUnit::EmbeddedSquare, "other"));
}

TEST_F(CrossPromoTest, TheSourceGetsEachFormatsControllerAndAnOutOfRangeError) {
  ASSERT_TRUE(Start());
  for (const AdUnit format : kFormats)
    EXPECT_EQ(std::dynamic_pointer_cast<CrossPromo::AdUnitControllerBase>(ScriptedWaterfallsSource::controllers(format))
                  ->SupportedAdUnit(),
              format);
  // One past the last format: the lookup throws instead of returning null.
  EXPECT_THROW(ScriptedWaterfallsSource::controllers(static_cast<AdUnit>(4)), std::out_of_range);
  EXPECT_EQ(CrossPromo::BannerController::GetSupportedBannerSize().x, 320.0f);
  EXPECT_EQ(CrossPromo::BannerController::GetSupportedBannerSize().y, 50.0f);
}

TEST_F(CrossPromoTest, WaterfallDataFromAWorkerIsAppliedOnTheMainThread) {
  ASSERT_TRUE(Start());
  ServeCreative("a.mp4");
  std::thread worker([this] { Feed(AdUnit::EmbeddedSquare, {Entry("com.example.a", "a.mp4")}); });
  // Joined before the checks, so the data has certainly been handed over and only its application
  // is still open. A single frame is then enough to apply it.
  worker.join();
  // Nothing changed off the main thread; the next frame applies it.
  EXPECT_FALSE(Controller(AdUnit::EmbeddedSquare)->IsAvailable());
  EXPECT_EQ(Queue(AdUnit::EmbeddedSquare), nullptr);
  frames_.Run();
  EXPECT_TRUE(Controller(AdUnit::EmbeddedSquare)->IsAvailable());
  ASSERT_NE(Queue(AdUnit::EmbeddedSquare), nullptr);
  EXPECT_TRUE(Logged(Severity::Info, "[CP] Received waterfalls for EmbeddedSquare. Entries: 1"));
  EXPECT_TRUE(Logged(Severity::Info, "[CP] Finished setting waterfalls data for EmbeddedSquare"));
  // The queue exists after one frame, but an ad is available only once its creative has been
  // downloaded, which takes further frames.
  EXPECT_TRUE(RunUntil([] { return Service()->IsAdAvailable(AdUnit::EmbeddedSquare); }));
}

TEST_F(CrossPromoTest, WaterfallDataArrivingAfterTheStopIsDropped) {
  ASSERT_TRUE(Start());
  // A copy of the lookup function for the worker, so that it does not read the source's static
  // member from another thread.
  const auto controllers = ScriptedWaterfallsSource::controllers;
  // Held by the test so that the controller can still be questioned after the service has stopped.
  const auto square = Controller(AdUnit::EmbeddedSquare);
  std::thread worker(
      [&] { controllers(AdUnit::EmbeddedSquare)->SetWaterfallsData({Entry("com.example.a", "a.mp4")}); });
  worker.join();
  // No frame runs between the join and the stop, so the data is waiting for the main thread at
  // this moment. The frames afterwards would apply it if the stop did not make it void; the
  // request count shows that no download began either.
  Stop();
  RunFrames(3);
  EXPECT_FALSE(square->IsAvailable());
  EXPECT_EQ(square->GetQueue("default"), nullptr);
  EXPECT_EQ(Requests("a.mp4"), 0);
}

TEST_F(CrossPromoTest, AnEntryWithoutAVideoIsQueuedWithoutContentAndTheUpdateFinishes) {
  ASSERT_TRUE(Start());
  ServeCreative("b.mp4");
  // An empty content name leaves the video key out, and the picture is added under another key.
  // That key does not count as content, so the file is never requested.
  WaterfallEntry noVideo = Entry("com.example.a", "");
  noVideo.contentAssetsUrl["image"] = Creative("a.png");
  Feed(AdUnit::EmbeddedSquare, {noVideo, Entry("com.example.b", "b.mp4")});

  EXPECT_TRUE(Controller(AdUnit::EmbeddedSquare)->IsAvailable());
  // Checked without running a frame: data fed from the main thread is applied at once. The entry
  // without content keeps its place in the queue and is passed over when a ready one is looked
  // for.
  ASSERT_EQ(Queue(AdUnit::EmbeddedSquare)->Count(), 2u);
  // The entry without content is never ready; the one after it is downloaded and handed out.
  ASSERT_TRUE(RunUntil([] { return Service()->IsAdAvailable(AdUnit::EmbeddedSquare); }));
  EXPECT_EQ(Queue(AdUnit::EmbeddedSquare)->GetNextReadyQueueElement(false, true)->internalIdentifier, "com.example.b");
  EXPECT_EQ(Requests("a.png"), 0);
}

TEST_F(CrossPromoTest, ABannerIsAvailableOnlyWithItsHostCreativeOnTheDevice) {
  ASSERT_TRUE(Start());
  ServeCreative("a.mp4");
  // The host page fails; an entry without a host page is never a banner.
  Feed(AdUnit::Banner, {Entry("com.example.a", "a.mp4", "host.html")});
  // Waits until both files have been asked for and no download is active. Without this the false
  // answer below could merely mean that the downloads were still running.
  ASSERT_TRUE(RunUntil([this] {
    return Requests("host.html") == 1 && Requests("a.mp4") == 1 &&
           Service()->AssetsDownloadManager()->ActiveDownloads() == 0;
  }));
  EXPECT_FALSE(Service()->IsAdAvailable(AdUnit::Banner));
  Feed(AdUnit::Banner, {Entry("com.example.a", "a.mp4")});
  // The video is on the device from the first feed, so the new queue has a ready element right
  // away. The banner is still not available, which shows that it needs the host page in addition
  // to a ready element.
  ASSERT_NE(Queue(AdUnit::Banner)->GetNextReadyQueueElement(false, true), nullptr);
  EXPECT_FALSE(Service()->IsAdAvailable(AdUnit::Banner));

  ServeCreative("host-b.html");
  Feed(AdUnit::Banner, {Entry("com.example.a", "a.mp4", "host-b.html")});
  EXPECT_TRUE(RunUntil([] { return Service()->IsAdAvailable(AdUnit::Banner); }));
}

TEST_F(CrossPromoTest, ASecondWaterfallReplacesTheQueuesAndTheirPositions) {
  ASSERT_TRUE(Start());
  ServeCreative("a.mp4");
  ServeCreative("b.mp4");
  Feed(AdUnit::EmbeddedSquare, {Entry("com.example.a", "a.mp4"), Entry("com.example.b", "b.mp4")});
  // Keeping the old queue alive also makes the later comparison sound, since a new queue cannot be
  // given the address of one that still exists.
  const auto first = Queue(AdUnit::EmbeddedSquare);
  first->Advance();
  EXPECT_EQ(first->CurrentAdIndex(), 1);

  WaterfallEntry elsewhere = Entry("com.example.b", "b.mp4");
  elsewhere.targetPlacement = "shop";
  // The same two entries, now split between two placements: each queue holds one, and "default"
  // starts again at index 0 although the old queue stood at 1.
  Feed(AdUnit::EmbeddedSquare, {Entry("com.example.a", "a.mp4"), elsewhere});
  EXPECT_NE(Queue(AdUnit::EmbeddedSquare), first);
  EXPECT_EQ(Queue(AdUnit::EmbeddedSquare)->CurrentAdIndex(), 0);
  EXPECT_EQ(Queue(AdUnit::EmbeddedSquare)->Count(), 1u);
  EXPECT_EQ(Queue(AdUnit::EmbeddedSquare, "shop")->Count(), 1u);
  EXPECT_TRUE(RunUntil([] { return Service()->IsAdAvailable(AdUnit::EmbeddedSquare, "shop"); }));
  // Both creatives are in before the service stops, so no download is left running at the end.
  EXPECT_TRUE(RunUntil([] { return Service()->IsAdAvailable(AdUnit::EmbeddedSquare); }));
}

TEST_F(CrossPromoTest, AnImpressionMovesTheQueueAndIsOfferedToTheImpressionTargets) {
  ASSERT_TRUE(Start());
  ASSERT_FALSE(Service()->Targets().ImpressionTargets().empty());
  ServeCreative("a.mp4");
  ServeCreative("impression-com.example.a");
  // The second entry's video is not served, so only the first can become ready.
  Feed(AdUnit::EmbeddedSquare, {Entry("com.example.a", "a.mp4"), Entry("com.example.b", "b.mp4")});
  ASSERT_TRUE(RunUntil([] { return Service()->IsAdAvailable(AdUnit::EmbeddedSquare); }));
  const auto shown = Queue(AdUnit::EmbeddedSquare)->GetNextReadyQueueElement(false, true);

  Service()->ExecuteImpression(AdUnit::EmbeddedSquare, shown->DisplayedInfo("default"));
  // The index has already moved when ExecuteImpression returns; the impression request itself is
  // sent later, while frames run.
  EXPECT_EQ(Queue(AdUnit::EmbeddedSquare)->CurrentAdIndex(), 1);
  EXPECT_TRUE(RunUntil([this] { return Requests("impression-com.example.a") == 1; }));

  // An impression address that keeps failing: three attempts, then no target has handled it.
  Service()->ExecuteImpression(AdUnit::EmbeddedSquare,
                               CrossPromo::AdData(Entry("com.example.b", "b.mp4")).DisplayedInfo("default"));
  EXPECT_TRUE(
      RunUntil([this] { return Logged(Severity::Warning, "[cp] Could not find suitable target for impression!"); }));
  EXPECT_EQ(Requests("impression-com.example.b"), 3);
  // The queue moves on even when the impression could not be reported. With two entries the index
  // goes from 1 to 2, so it is a running count that is not wrapped at the end of the queue.
  EXPECT_EQ(Queue(AdUnit::EmbeddedSquare)->CurrentAdIndex(), 2);
}

TEST_F(CrossPromoTest, AClickIsOfferedToTheClickTargets) {
  const auto opener = std::make_shared<Engine::RecordingUrlOpener>();
  Engine::Device::SetUrlOpener(opener);
  ASSERT_TRUE(Start());
  ServeCreative("click-com.example.a");
  const auto info = CrossPromo::AdData(Entry("com.example.a", "a.mp4")).DisplayedInfo("default");

  // The click goes on in the background and needs frames to finish, so the task is kept and polled
  // instead of waited for, which would block the thread that runs them.
  const Task<> click = Service()->ExecuteClickAsync(AdUnit::Banner, info);
  ASSERT_TRUE(RunUntil([&] { return click.IsCompleted(); }));
  // The click address is served as a plain file without a redirect, so the address itself is
  // opened, exactly once.
  EXPECT_EQ(opener->Opened(), std::vector<std::string>{info.clickTrackingUrl});
}

TEST_F(CrossPromoTest, AdvancingAnEmptyPlacementIsAnArgumentError) {
  ASSERT_TRUE(Start());
  Feed(AdUnit::Rewarded, {});
  {
    // Exceptions are really thrown only while this object lives. The inner block ends it, so the
    // last call runs in the ordinary mode, where the error is logged and the caller continues.
    ThrowingExceptions throwing;
    EXPECT_THROW(Controller(AdUnit::Rewarded)->AdvanceQueue(""), std::invalid_argument);
    // A placement that has no queue is no error, unlike an empty name: the call simply changes
    // nothing.
    EXPECT_NO_THROW(Controller(AdUnit::Rewarded)->AdvanceQueue("nowhere"));
  }
  // Reported only, the flow goes on.
  Controller(AdUnit::Rewarded)->AdvanceQueue("");
  // The whole list is compared, so the call with the unknown placement and the thrown exception
  // above must not have logged an error of their own.
  EXPECT_EQ(log_.Messages(Severity::Error),
            std::vector<std::string>{"Exception has not been thrown! Value cannot be null. (Parameter 'placement')"});
}

}  // namespace
}  // namespace Halvorn::Testing
