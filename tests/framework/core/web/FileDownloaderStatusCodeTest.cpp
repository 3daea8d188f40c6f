/*
 * Pins how HTTP statuses collapse into the downloader's own codes and which of those codes have a
 * message: the samples from 200 to 299 give 0, those from 500 to 599 give 500, and the rest,
 * redirects and out-of-range values included, give 400.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "framework/core/web/FileDownloaderStatusCode.h"

namespace Halvorn::Web {
namespace {

TEST(FileDownloaderStatusCodeTest, MapsHttpStatusesAndKnowsEachMessage) {
  const std::vector<std::pair<int, int>> statuses = {{0, 400},   {199, 400}, {200, 0},   {204, 0},   {299, 0},
                                                     {300, 400}, {302, 400}, {404, 400}, {499, 400}, {500, 500},
                                                     {503, 500}, {599, 500}, {600, 400}};
  for (const auto& [http, expected] : statuses) {
    SCOPED_TRACE(http);
    EXPECT_EQ(FileDownloaderStatusCode::AnalyzeHttpStatusCode(http), expected);
  }
  for (int code : {0, 1, 2, 100, 101, 102, 400, 401, 500}) EXPECT_TRUE(FileDownloaderStatusCode::GetMessage(code));
  EXPECT_EQ(FileDownloaderStatusCode::GetMessage(2), "Request timed out.");
  // An unknown code gives a result that tests false, so a caller can tell it from a known one.
  EXPECT_FALSE(FileDownloaderStatusCode::GetMessage(3));
  EXPECT_FALSE(FileDownloaderStatusCode::GetMessage(-1));
}

}  // namespace
}  // namespace Halvorn::Web
