// The content description of the web-view ads: written as the one-key JSON object the views
// read, with any path quoted safely, and read back; descriptions that name no content are refused.

#include <gtest/gtest.h>

#include <string>

#include "framework/crosspromo/webview/WebViewContent.h"

namespace {

using Halvorn::CrossPromo::WebView::ContentJson;
using Halvorn::CrossPromo::WebView::ContentPathOf;

TEST(WebViewContent, IsAOneKeyObjectThatReadsBackForAnyPath) {
  EXPECT_EQ(ContentJson("/cache/a.mp4"), R"({"$asset_path_0$":"/cache/a.mp4"})");
  for (const std::string path : {"/cache/a.mp4", R"(/odd "quoted" \ path)", "/ünïcode/vidéo.mp4", "", "true", "12"}) {
    std::string error;
    const auto read = ContentPathOf(ContentJson(path), error);
    ASSERT_TRUE(read) << path << ": " << error;
    EXPECT_EQ(*read, path);
  }
}

TEST(WebViewContent, DescriptionsWithoutContentAreRefusedSayingWhy) {
  for (const std::string json : {"", "not json", "[1,2]", R"({"other":"x"})", R"({"$asset_path_0$":)"}) {
    std::string error;
    EXPECT_FALSE(ContentPathOf(json, error)) << json;
    EXPECT_FALSE(error.empty()) << json;
  }
}

}  // namespace
