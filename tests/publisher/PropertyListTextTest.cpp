/*
 * Checks the reader that turns property list text into a flat map from key to text. One test reads
 * a dictionary with several value kinds; a parameterized one feeds texts that must give no values
 * and a reason. Both get their outcome from the returned values together with the error string
 * passed in.
 */
#include "publisher/config/PropertyListText.h"

#include <gtest/gtest.h>

#include <string>

namespace Tarnwick::HyperCasual {
namespace {

// Wraps a body in the XML declaration, doctype and plist element, so a case spells out only its
// root value.
std::string Plist(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">" +
         body + "</plist>";
}

TEST(PropertyListTextTest, ValuesOfTheRootDictionaryReadAsText) {
  std::string error;
  const auto values = ReadPropertyListText(Plist("<dict>"
                                                 "<key>appId</key><string>com.example.game</string>"
                                                 "<key>deepling_wait_time</key><real>6.5</real>"
                                                 "<key>count</key><integer>42</integer>"
                                                 "<key>below</key><integer>-3</integer>"
                                                 "<key>on</key><true/>"
                                                 "<key>empty</key><string></string>"
                                                 "<key>nested</key><dict><key>a</key><string>b</string></dict>"
                                                 "</dict>"),
                                           error);
  // The assertion ends the test here on failure, because the lines below dereference the result.
  ASSERT_TRUE(values) << error;
  EXPECT_EQ(values->at("appId"), "com.example.game");
  EXPECT_EQ(values->at("deepling_wait_time"), "6.5");
  EXPECT_EQ(values->at("count"), "42");
  EXPECT_EQ(values->at("below"), "-3");
  EXPECT_EQ(values->at("on"), "true");
  EXPECT_EQ(values->at("empty"), "");
  // A nested dictionary is left out of the map without failing the read of its neighbours.
  EXPECT_FALSE(values->contains("nested"));
}

struct BadText {
  const char* name;
  std::string text;
};
std::string CaseName(const BadText& c) { return c.name; }
// Failure messages then show the case name instead of the whole text.
void PrintTo(const BadText& c, std::ostream* os) { *os << c.name; }

class PropertyListBadTextTest : public ::testing::TestWithParam<BadText> {};

TEST_P(PropertyListBadTextTest, GivesNoValuesAndAReason) {
  std::string error;
  EXPECT_FALSE(ReadPropertyListText(GetParam().text, error));
  EXPECT_FALSE(error.empty());
}

// In CutOff the declaration and doctype take 142 characters, so cutting at 150 ends the text
// inside the opening plist tag. The two root cases are well formed and fail only because their
// root is no dictionary.
INSTANTIATE_TEST_SUITE_P(Texts, PropertyListBadTextTest,
                         ::testing::Values(BadText{"Empty", ""}, BadText{"NotXml", "appId = 1"},
                                           BadText{"CutOff", Plist("<dict><key>appId</key><string>x").substr(0, 150)},
                                           BadText{"ArrayRoot", Plist("<array><string>a</string></array>")},
                                           BadText{"StringRoot", Plist("<string>a</string>")}),
                         [](const auto& info) { return CaseName(info.param); });

}  // namespace
}  // namespace Tarnwick::HyperCasual
