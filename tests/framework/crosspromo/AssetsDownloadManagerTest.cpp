// The creative download manager over the real assets service: merged requests, the cap on running
// downloads, the waiting line after a stop and refused addresses.

#include "framework/crosspromo/downloads/AssetsDownloadManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/framework/crosspromo/CrossPromoFixture.h"

namespace Halvorn::Testing {
namespace {

using CrossPromo::AdData;
using CrossPromo::AssetsDownloadManager;

// The tests drive a manager of their own instead of going through the cross-promotion service. It
// is constructed with the fixture, before SetUp starts the framework, and is given work only
// afterwards.
class AssetsDownloadManagerTest : public CrossPromoTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start());
    // A fixed cap keeps the tests independent of the default; those that need another one set it
    // themselves before queueing.
    downloads_->SetMaximumActiveDownloads(3);
  }
  // Counts running downloads only, so a request that merely waits in line does not hold this back.
  bool Idle() {
    return RunUntil([this] { return downloads_->ActiveDownloads() == 0; });
  }

  std::shared_ptr<AssetsDownloadManager> downloads_ = std::make_shared<AssetsDownloadManager>();
};

TEST_F(AssetsDownloadManagerTest, AnAddressIsDownloadedOnceForEveryAdThatNeedsIt) {
  ServeCreative("shared.html");
  const auto first = std::make_shared<AdData>(), second = std::make_shared<AdData>(),
             later = std::make_shared<AdData>();
  // The flag picks the address that gets filled in: false sets LocalHostAssetUrl, true sets
  // LocalContentAssetUrl. No frame runs between the two calls, so the second request meets the
  // first one still unfinished.
  downloads_->QueueAssetDownload(Creative("shared.html"), false, first, 2);
  downloads_->QueueAssetDownload(Creative("shared.html"), true, second, 2);
  ASSERT_TRUE(Idle());
  ASSERT_FALSE(first->LocalHostAssetUrl().empty());
  // Each ad gets the file as the creative it asked for.
  EXPECT_EQ(second->LocalContentAssetUrl(), first->LocalHostAssetUrl());
  EXPECT_TRUE(second->LocalHostAssetUrl().empty());

  // An ad asking after the download has the file at once.
  downloads_->QueueAssetDownload(Creative("shared.html"), false, later, 2);
  // No frame has run since the call, so the address must be set within QueueAssetDownload itself.
  EXPECT_EQ(later->LocalHostAssetUrl(), first->LocalHostAssetUrl());
  // Three requests of two kinds reach the server as one.
  EXPECT_EQ(Requests("shared.html"), 1);
}

TEST_F(AssetsDownloadManagerTest, AtMostTheMaximumRunAtOnceAndTheRestFollow) {
  downloads_->SetMaximumActiveDownloads(2);
  std::vector<std::shared_ptr<AdData>> ads;
  for (int i = 0; i < 4; ++i) {
    const std::string name = "c" + std::to_string(i) + ".mp4";
    ServeCreative(name);
    ads.push_back(std::make_shared<AdData>());
    downloads_->QueueAssetDownload(Creative(name), true, ads.back(), 2);
  }
  // The first two downloads start inside the queueing calls and the other two wait. No frame has
  // run yet, so none can have finished and the count is exact.
  EXPECT_EQ(downloads_->ActiveDownloads(), 2);
  // A running download no longer counts as queued; only the waiting line does.
  EXPECT_FALSE(downloads_->IsQueued(Creative("c0.mp4")));
  EXPECT_TRUE(downloads_->IsQueued(Creative("c2.mp4")));
  EXPECT_TRUE(downloads_->IsQueued(Creative("c3.mp4")));

  // Nothing more is queued from here on, so c2 and c3 can start only when finished downloads give
  // up their slots.
  ASSERT_TRUE(RunUntil([&] {
    for (const auto& ad : ads)
      if (ad->LocalContentAssetUrl().empty()) return false;
    return true;
  }));
  EXPECT_EQ(downloads_->ActiveDownloads(), 0);
}

TEST_F(AssetsDownloadManagerTest, RequestsDroppedByAStopAreAskedForAgainLater) {
  // A cap of zero keeps the request in the waiting line, so the stop meets it before anything is
  // sent.
  downloads_->SetMaximumActiveDownloads(0);
  ServeCreative("a.mp4");
  const auto ad = std::make_shared<AdData>();
  downloads_->QueueAssetDownload(Creative("a.mp4"), true, ad, 2);
  EXPECT_TRUE(downloads_->IsQueued(Creative("a.mp4")));

  downloads_->StopAllDownloads();
  EXPECT_FALSE(downloads_->IsQueued(Creative("a.mp4")));
  downloads_->SetMaximumActiveDownloads(1);
  downloads_->QueueAssetDownload(Creative("a.mp4"), true, ad, 2);
  ASSERT_TRUE(RunUntil([&] { return !ad->LocalContentAssetUrl().empty(); }));
  // One request in all shows that the dropped one never went out and that asking again was not
  // taken for a duplicate.
  EXPECT_EQ(Requests("a.mp4"), 1);
}

TEST_F(AssetsDownloadManagerTest, AFailedDownloadFreesItsSlotAndIsRememberedForAWhile) {
  // With a single slot, b.mp4 can arrive only if the failed download gives its slot back.
  downloads_->SetMaximumActiveDownloads(1);
  ServeCreative("b.mp4");
  const auto failing = std::make_shared<AdData>(), next = std::make_shared<AdData>();
  downloads_->QueueAssetDownload(Creative("missing.mp4"), true, failing, 2);
  downloads_->QueueAssetDownload(Creative("b.mp4"), true, next, 2);
  ASSERT_TRUE(RunUntil([&] { return !next->LocalContentAssetUrl().empty(); }));
  EXPECT_TRUE(failing->LocalContentAssetUrl().empty());
  EXPECT_TRUE(downloads_->FailedRecently(Creative("missing.mp4")));
  EXPECT_FALSE(downloads_->FailedRecently(Creative("b.mp4")));
  // The simulated clock runs 64 frames a second, so this covers the whole pass-over time and one
  // second more.
  frames_.Run(static_cast<std::int64_t>(AssetsDownloadManager::FailurePassOverSeconds * 64) + 64);
  EXPECT_FALSE(downloads_->FailedRecently(Creative("missing.mp4")));
}

TEST_F(AssetsDownloadManagerTest, OnlyWebAddressesAreDownloaded) {
  for (const std::string address : {"file:///etc/hostname", "ftp://127.0.0.1/a.mp4", "javascript:alert(1)", ""}) {
    const auto ad = std::make_shared<AdData>();
    downloads_->QueueAssetDownload(address, true, ad, 2);
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(ad->LocalContentAssetUrl().empty()) << address;
    // A refused address is remembered like a failed download, the empty one included.
    EXPECT_TRUE(downloads_->FailedRecently(address)) << address;
    EXPECT_TRUE(Logged(FilteredLogger::Severity::Error, "[CP] Could not download asset " + address)) << address;
  }
}

}  // namespace
}  // namespace Halvorn::Testing
