/*
 * Checks how a web address is taken apart and how its host is then judged. Tables of cases go
 * through ParseWebAddress() for host, query, scheme and origin, while IsLoopbackHost() and
 * IsStoreWebHost() are given bare host names. The cases sit close to the borders of the rules,
 * where a plain prefix, suffix or substring comparison would give the wrong answer.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/crosspromo/targets/WebAddress.h"

namespace Halvorn::CrossPromo {
namespace {

// For a refused address, host and query are left empty and are not compared.
struct AddressCase {
  const char* name;
  const char* url;
  bool accepted;
  const char* host;
  const char* query;
};

class WebAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(WebAddressTest, TakesHostAndQueryOfWebAddressesOnly) {
  const auto address = ParseWebAddress(GetParam().url);
  // Comparing has_value() with the flag covers both directions: a good address that is refused
  // fails here just like a bad one that is accepted.
  ASSERT_EQ(address.has_value(), GetParam().accepted);
  if (!address) return;
  EXPECT_EQ(address->host, GetParam().host);
  EXPECT_EQ(address->query, GetParam().query);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WebAddressTest,
    ::testing::Values(AddressCase{"Https", "https://play.google.com/store/apps/details?id=a.b&x=1", true,
                                  "play.google.com", "?id=a.b&x=1"},
                      AddressCase{"HttpUpperCase", "HTTP://Example.ORG/path", true, "example.org", ""},
                      AddressCase{"PortAndUser", "https://user@host.example:8443/p?q=1#frag", true, "host.example",
                                  "?q=1"},
                      AddressCase{"QueryWithoutPath", "https://host.example?q=1", true, "host.example", "?q=1"},
                      AddressCase{"FragmentOnly", "https://host.example/#?notquery", true, "host.example", ""},
                      AddressCase{"Javascript", "javascript:alert(1)", false, "", ""},
                      AddressCase{"File", "file:///etc/passwd", false, "", ""},
                      AddressCase{"Store", "market://details?id=a.b", false, "", ""},
                      AddressCase{"Relative", "/store/apps/details?id=a.b", false, "", ""},
                      AddressCase{"NoHost", "https:///path", false, "", ""}, AddressCase{"Empty", "", false, "", ""},
                      AddressCase{"Space", "https://host.example/a b", false, "", ""},
                      AddressCase{"ControlCharacter", "https://host.example/\n", false, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct OriginCase {
  const char* name;
  const char* url;
  const char* scheme;
  const char* origin;
};

class WebAddressOriginTest : public ::testing::TestWithParam<OriginCase> {};

TEST_P(WebAddressOriginTest, KeepsSchemeAndAuthorityAsWritten) {
  const auto address = ParseWebAddress(GetParam().url);
  ASSERT_TRUE(address);
  EXPECT_EQ(address->scheme, GetParam().scheme);
  EXPECT_EQ(address->origin, GetParam().origin);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WebAddressOriginTest,
    ::testing::Values(OriginCase{"PathDropped", "https://host.example/base/", "https", "https://host.example"},
                      OriginCase{"PortKept", "HTTP://127.0.0.1:8080?x#y", "http", "http://127.0.0.1:8080"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoopbackHostTest, KnowsOnlyAddressesThatStayOnTheMachine) {
  for (const char* host : {"localhost", "127.0.0.1", "127.1.2.3", "::1", "[::1]"})
    EXPECT_TRUE(IsLoopbackHost(host)) << host;
  for (const char* host : {"127.example.org", "example.org", "10.0.0.1", ""})
    EXPECT_FALSE(IsLoopbackHost(host)) << host;
}

struct HostCase {
  const char* name;
  const char* host;
  bool store;
};

class StoreHostTest : public ::testing::TestWithParam<HostCase> {};

TEST_P(StoreHostTest, MatchesExactlyOrAsDottedSuffix) { EXPECT_EQ(IsStoreWebHost(GetParam().host), GetParam().store); }

INSTANTIATE_TEST_SUITE_P(Cases, StoreHostTest,
                         ::testing::Values(HostCase{"Exact", "play.google.com", true},
                                           HostCase{"Subdomain", "www.play.google.com", true},
                                           HostCase{"GluedPrefix", "evilplay.google.com", false},
                                           HostCase{"Containing", "play.google.com.example.org", false},
                                           HostCase{"Other", "example.org", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Halvorn::CrossPromo
