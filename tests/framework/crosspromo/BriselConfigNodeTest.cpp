/*
 * Covers the backend's configuration section: reading it over the defaults, the section packaged
 * with the application, the move of one known address to https and the building of endpoint
 * addresses. The reading tests go through the JSON deserializer, and one of them shows that the
 * upgrade also happens during the read. The upgrade and endpoint cases set serviceUrl on a bare
 * node and call the method directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/core/json/Json.h"
#include "framework/crosspromo/brisel/BriselConfigNode.h"
#include "tests/framework/crosspromo/RegisteredTypesTest.h"
#include "tests/support/ConfigFromJson.h"
#include "tests/support/PackagedConfig.h"

namespace Halvorn::CrossPromo::Brisel {
namespace {

using Serialization::Json::Json;

class BriselConfigNodeTest : public Testing::RegisteredTypesTest {
 protected:
  static std::shared_ptr<BriselConfigNode> Read(const std::string& json) {
    return Json::DeserializeFromString<BriselConfigNode>(json);
  }
};

TEST_F(BriselConfigNodeTest, ReadsItsSectionOverTheDefaults) {
  const auto node =
      Read(R"({"serviceUrl":"https://backend.example/","queryForBanners":false,"queryForRewarded":true})");
  ASSERT_TRUE(node);
  EXPECT_EQ(node->serviceUrl, "https://backend.example/");
  EXPECT_FALSE(node->queryForBanners);
  // The text does not mention this switch or the container below, so both keep their defaults.
  EXPECT_TRUE(node->queryForEmbeddedSquare);
  EXPECT_EQ(node->bannerHtmlContainer, "");
  // The key belongs to the type; the text read has no such member.
  EXPECT_EQ(node->Key(), "CrossPromo.Brisel");
}

TEST_F(BriselConfigNodeTest, ThePackagedSectionNamesNoBackend) {
  const auto config = Testing::ConfigFromJson(Testing::PackagedConfig());
  const auto node = config->GetDeserializedPropertyTree<BriselConfigNode>(BriselConfigNode::ConfigKey);
  ASSERT_TRUE(node);
  EXPECT_EQ(node->serviceUrl, "");
  // Without a service address the endpoint is empty, not a bare path, while the switches for the
  // ad units stay on.
  EXPECT_EQ(node->Endpoint("api/queue"), "");
  EXPECT_TRUE(node->queryForBanners);
}

struct UpgradeCase {
  const char* name;
  std::string serviceUrl;
  // The expected return value of UpgradeVersion, which tells whether it changed the node.
  bool upgraded;
  std::string after;
};

// Adds the parameter through WithParamInterface because the base fixture is already a test class;
// TestWithParam would bring in a second Test base.
class BriselUpgradeTest : public BriselConfigNodeTest, public ::testing::WithParamInterface<UpgradeCase> {};

TEST_P(BriselUpgradeTest, MovesOnlyTheKnownPlainHttpAddressToHttps) {
  BriselConfigNode node;
  node.serviceUrl = GetParam().serviceUrl;
  EXPECT_EQ(node.UpgradeVersion(), GetParam().upgraded);
  EXPECT_EQ(node.serviceUrl, GetParam().after);
}

// The HttpsKnown case shows that upgrading again changes nothing and returns false. Another plain
// http address is left as it stands.
INSTANTIATE_TEST_SUITE_P(
    Cases, BriselUpgradeTest,
    ::testing::Values(UpgradeCase{"PlainHttpKnown", std::string(BriselConfigNode::KnownPlainHttpServiceUrl), true,
                                  std::string(BriselConfigNode::KnownServiceUrl)},
                      UpgradeCase{"HttpsKnown", std::string(BriselConfigNode::KnownServiceUrl), false,
                                  std::string(BriselConfigNode::KnownServiceUrl)},
                      UpgradeCase{"OtherPlainHttp", "http://backend.example/", false, "http://backend.example/"},
                      UpgradeCase{"Empty", "", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// UpgradeVersion is not called here: deserializing the section is enough to get the new address.
TEST_F(BriselConfigNodeTest, ASectionWithTheKnownPlainHttpAddressIsReadUpgraded) {
  const auto node =
      Read(std::string(R"({"serviceUrl":")") + std::string(BriselConfigNode::KnownPlainHttpServiceUrl) + "\"}");
  ASSERT_TRUE(node);
  EXPECT_EQ(node->serviceUrl, BriselConfigNode::KnownServiceUrl);
}

struct EndpointCase {
  const char* name;
  const char* serviceUrl;
  const char* endpoint;
};

class BriselEndpointTest : public BriselConfigNodeTest, public ::testing::WithParamInterface<EndpointCase> {};

TEST_P(BriselEndpointTest, ThePathReplacesTheBasesPath) {
  BriselConfigNode node;
  node.serviceUrl = GetParam().serviceUrl;
  EXPECT_EQ(node.Endpoint("api/queue"), GetParam().endpoint);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BriselEndpointTest,
    ::testing::Values(EndpointCase{"Root", "https://backend.example/", "https://backend.example/api/queue"},
                      EndpointCase{"NoSlash", "https://backend.example", "https://backend.example/api/queue"},
                      EndpointCase{"PathQueryAndPort", "http://127.0.0.1:8080/v1/x?k=1#f",
                                   "http://127.0.0.1:8080/api/queue"},
                      EndpointCase{"Empty", "", ""}, EndpointCase{"NotWeb", "ftp://backend.example/", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Halvorn::CrossPromo::Brisel
