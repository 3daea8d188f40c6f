/*
 * Checks that command-line arguments become either a set of launch options or one exact error
 * text. Values are given both as the next argument and after an equals sign. Error cases compare
 * the whole message, so a change of wording in the parser must be made here too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/launch/LaunchOptions.h"

namespace App {
namespace {

// Lets a test write its arguments as a braced list; no program name comes first.
LaunchParse Parse(std::vector<std::string_view> args) { return ParseLaunchOptions(args); }

TEST(LaunchOptions, ReadsEveryOptionInBothForms) {
  const auto parse = Parse({"--headless", "--frames", "300", "--data-dir=/tmp/run", "--seed", "42", "--input-script",
                            "drag.txt", "--screenshot=shot.png", "--intent-extras", "extras.json"});
  ASSERT_TRUE(parse.options) << parse.error;
  EXPECT_TRUE(parse.options->headless);
  EXPECT_EQ(parse.options->frames, 300);
  EXPECT_EQ(parse.options->dataDir, "/tmp/run");
  EXPECT_EQ(parse.options->seed, 42u);
  EXPECT_EQ(parse.options->inputScript, "drag.txt");
  EXPECT_EQ(parse.options->screenshot, "shot.png");
  EXPECT_EQ(parse.options->intentExtras, "extras.json");
  EXPECT_FALSE(parse.options->help);

  // With no arguments frames is 0, a number the command line refuses, and seed is unset, which
  // differs from a given seed of 0.
  const auto defaults = Parse({});
  ASSERT_TRUE(defaults.options);
  EXPECT_FALSE(defaults.options->headless);
  EXPECT_EQ(defaults.options->frames, 0);
  EXPECT_TRUE(defaults.options->dataDir.empty());
  EXPECT_FALSE(defaults.options->seed);
  EXPECT_TRUE(Parse({"-h"}).options->help);
}

TEST(LaunchOptions, BadArgumentsAreNamed) {
  // The form decides the message: "--seed=-1" reaches the number check, while in "--seed", "-1"
  // the second argument is already refused as an option.
  std::vector<std::pair<std::vector<std::string_view>, std::string>> cases = {
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "0"}, "--frames needs a whole number of frames from 1, got '0'"},
      {{"--frames=-5"}, "--frames needs a whole number of frames from 1, got '-5'"},
      {{"--frames=12x"}, "--frames needs a whole number of frames from 1, got '12x'"},
      {{"--seed=-1"}, "--seed needs a whole number from 0, got '-1'"},
      // A value that is itself an option is refused, not taken as the value.
      {{"--data-dir", "--headless"},
       "--data-dir needs a value, got the option '--headless' (write --data-dir=VALUE for a value that starts with "
       "'-')"},
      {{"--seed", "-1"},
       "--seed needs a value, got the option '-1' (write --seed=VALUE for a value that starts with '-')"},
      {{"--seed="}, "--seed needs a whole number from 0, got ''"},
      {{"--data-dir", ""}, "--data-dir needs a non-empty path"},
      {{"--intent-extras="}, "--intent-extras needs a non-empty path"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--fast"}, "unknown option '--fast'"},
      {{"run"}, "unknown option 'run'"},
  };
  // Input shown back is cut at 80 characters, with control characters escaped.
  const std::string hostile = "--\x1b[2J\n" + std::string(100, 'x');
  // The cut counts characters before escaping: two dashes, the escape character, "[2J" and the
  // newline make 7, leaving 80 - 7 = 73 of the 100 x's. The case holds only a view of `hostile`,
  // which must therefore outlive the loop.
  cases.push_back({{hostile}, "unknown option '--\\x1B[2J\\n" + std::string(73, 'x') + "'..."});
  for (const auto& [args, message] : cases) {
    const auto parse = Parse(args);
    EXPECT_FALSE(parse.options) << message;
    EXPECT_EQ(parse.error, message);
  }
}

}  // namespace
}  // namespace App
