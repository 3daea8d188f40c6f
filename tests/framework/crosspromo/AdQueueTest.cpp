// The placement queues over real creative downloads: what the prefetch hands over, the queue
// position across impressions, recorded positions, the installed-app filter and failed creatives.

#include "framework/crosspromo/queue/AdQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/framework/crosspromo/CrossPromoFixture.h"

namespace Halvorn::Testing {
namespace {

using CrossPromo::AdData;

class AdQueueTest : public CrossPromoTest {
 protected:
  // The square's next ready entry's app, or "none".
  static std::string NextSquare() {
    const auto next = Queue(AdUnit::EmbeddedSquare)->GetNextReadyQueueElement(false, true);
    return next ? next->internalIdentifier : "none";
  }
  static void Impression(AdUnit adUnit, const std::string& app) {
    CrossPromo::DisplayedAdInfo info;
    info.placementIdentifier = "default";
    info.promotedAppId = app;
    Service()->ExecuteImpression(adUnit, info);
  }
  bool Downloaded(const std::string& name) {
    return RunUntil([&] { return Requests(name) > 0 && Service()->AssetsDownloadManager()->ActiveDownloads() == 0; });
  }
  // Past the time a failed creative is passed over.
  void WaitOutFailures() {
    frames_.Run(static_cast<std::int64_t>(CrossPromo::AssetsDownloadManager::FailurePassOverSeconds * 64) + 64);
  }
};

TEST_F(AdQueueTest, TheFirstPrefetchStopsAtTheEntryStillDownloading) {
  ASSERT_TRUE(Start());
  ServeCreative("a.mp4");
  ServeCreative("b.mp4");
  Feed(AdUnit::EmbeddedSquare, {Entry("com.example.a", "a.mp4"), Entry("com.example.b", "b.mp4")});
  ASSERT_TRUE(Downloaded("a.mp4"));
  RunFrames(5);
  EXPECT_EQ(Requests("b.mp4"), 0);
  EXPECT_EQ(NextSquare(), "com.example.a");
}

TEST_F(AdQueueTest, BannersSharingAHostPageDownloadItOnce) {
  SetCrossPromo(R"("bannerConfiguration":{"adsDownloadedInAdvance":3})");
  ASSERT_TRUE(Start());
  for (const char* name : {"a.mp4", "b.mp4", "c.mp4", "host.html"}) ServeCreative(name);
  Feed(AdUnit::Banner, {Entry("com.example.a", "a.mp4", "host.html"), Entry("com.example.b", "b.mp4", "host.html"),
                        Entry("com.example.c", "c.mp4", "host.html")});
  ASSERT_TRUE(RunUntil([] { return Service()->IsAdAvailable(AdUnit::Banner); }));
  EXPECT_EQ(Requests("b.mp4"), 0);

  // Each impression hands the next entry over; the page it shares is already on the device.
  Impression(AdUnit::Banner, "com.example.a");
  ASSERT_TRUE(Downloaded("b.mp4"));
  Impression(AdUnit::Banner, "com.example.b");
  ASSERT_TRUE(Downloaded("c.mp4"));
  const auto next = Queue(AdUnit::Banner)->GetNextReadyQueueElement(true, true);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->internalIdentifier, "com.example.c");
  EXPECT_FALSE(next->LocalHostAssetUrl().empty());
  EXPECT_EQ(Requests("host.html"), 1);
}

TEST_F(AdQueueTest, AWaitingCreativeDoesNotStopThePrefetch) {
  SetCrossPromo(R"("maximumConcurrentDownloads":0,"embeddedSquareConfiguration":{"adsDownloadedInAdvance":3})");
  ASSERT_TRUE(Start());
  Feed(AdUnit::EmbeddedSquare,
       {Entry("com.example.a", "a.mp4"), Entry("com.example.b", "b.mp4"), Entry("com.example.c", "c.mp4")});
  const auto downloads = Service()->AssetsDownloadManager();
  for (const char* name : {"a.mp4", "b.mp4", "c.mp4"}) EXPECT_TRUE(downloads->IsQueued(Creative(name))) << name;
  EXPECT_EQ(downloads->ActiveDownloads(), 0);
}

TEST_F(AdQueueTest, ThePositionMovesAtImpressionsAndWrapsAfterTheLast) {
  ASSERT_TRUE(Start());
  ServeCreative("a.mp4");
  ServeCreative("b.mp4");
  Feed(AdUnit::EmbeddedSquare, {Entry("com.example.a", "a.mp4"), Entry("com.example.b", "b.mp4")});
  ASSERT_TRUE(Downloaded("a.mp4"));
  // Handing out does not move the queue.
  EXPECT_EQ(NextSquare(), "com.example.a");
  EXPECT_EQ(NextSquare(), "com.example.a");

  Impression(AdUnit::EmbeddedSquare, "com.example.a");
  ASSERT_TRUE(Downloaded("b.mp4"));
  EXPECT_EQ(NextSquare(), "com.example.b");
  Impression(AdUnit::EmbeddedSquare, "com.example.b");
  EXPECT_EQ(Queue(AdUnit::EmbeddedSquare)->CurrentAdIndex(), 2);
  EXPECT_EQ(NextSquare(), "com.example.a");
  EXPECT_EQ(Queue(AdUnit::EmbeddedSquare)->CurrentAdIndex(), 0);
}

TEST_F(AdQueueTest, AFailedCreativeIsPassedOverThenRetriedAndItsRecordedPositionComesFirst) {
  SetCrossPromo(R"("embeddedSquareConfiguration":{"adsDownloadedInAdvance":3})");
  ASSERT_TRUE(Start());
  ServeCreative("a.mp4");
  ServeCreative("c.mp4");
  // Each creative tried once on its own: b.mp4 is not served yet and fails.
  WaterfallEntry a = Entry("com.example.a", "a.mp4"), b = Entry("com.example.b", "b.mp4"),
                 c = Entry("com.example.c", "c.mp4");
  a.targetPlacement = "pa", b.targetPlacement = "pb", c.targetPlacement = "pc";
  Feed(AdUnit::EmbeddedSquare, {a, b, c});
  ASSERT_TRUE(RunUntil([&] {
    return Requests("a.mp4") + Requests("b.mp4") + Requests("c.mp4") == 3 &&
           Service()->AssetsDownloadManager()->ActiveDownloads() == 0;
  }));
  EXPECT_TRUE(Logged(FilteredLogger::Severity::Error, "[CP] Could not download asset " + Creative("b.mp4")));

  // The failed creative's entry is passed over, so the prefetch reaches the one after it.
  Feed(AdUnit::EmbeddedSquare,
       {Entry("com.example.a", "a.mp4"), Entry("com.example.b", "b.mp4"), Entry("com.example.c", "c.mp4")});
  EXPECT_EQ(NextSquare(), "com.example.a");
  Impression(AdUnit::EmbeddedSquare, "com.example.a");
  RunFrames(5);
  EXPECT_EQ(Requests("b.mp4"), 1);
  // Position 1 is not ready: recorded, and c at position 2 is handed out.
  EXPECT_EQ(NextSquare(), "com.example.c");

  ServeCreative("b.mp4");
  WaitOutFailures();
  Impression(AdUnit::EmbeddedSquare, "com.example.c");
  ASSERT_TRUE(Downloaded("b.mp4"));
  EXPECT_EQ(Requests("b.mp4"), 2);
  // The recorded position comes before a at the wrapped position.
  EXPECT_EQ(NextSquare(), "com.example.b");
  EXPECT_EQ(NextSquare(), "com.example.a");
}

TEST_F(AdQueueTest, InstalledAppsAreNeitherPrefetchedNorHandedOut) {
  SetInstalledApps({"com.example.installed"});
  ASSERT_TRUE(Start());
  ServeCreative("x.mp4");
  ServeCreative("b.mp4");
  Feed(AdUnit::EmbeddedSquare, {Entry("com.example.installed", "x.mp4"), Entry("com.example.b", "b.mp4")});
  ASSERT_TRUE(Downloaded("b.mp4"));
  EXPECT_EQ(NextSquare(), "com.example.b");
  Impression(AdUnit::EmbeddedSquare, "com.example.b");
  RunFrames(5);
  EXPECT_EQ(NextSquare(), "com.example.b");
  EXPECT_EQ(Requests("x.mp4"), 0);
}

}  // namespace
}  // namespace Halvorn::Testing
