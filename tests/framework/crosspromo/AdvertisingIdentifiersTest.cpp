/*
 * Checks two things: how identifiers are hidden in text, and which identifier is sent to the
 * backend. The masking cases are plain string comparisons. The sending cases install a scripted
 * source in Engine::Device, request an identifier, drain the main thread queue until the task
 * completes and pass its result to IdentifierToSend. The device and the main thread id are shared
 * by the whole process, so the fixture sets up and clears them around each of those cases.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/device/Device.h"
#include "framework/core/threads/ThreadUtility.h"
#include "framework/crosspromo/brisel/AdvertisingIdentifiers.h"
#include "tests/support/MainThreadQueue.h"
#include "tests/support/ScriptedAdvertisingIdentifier.h"

namespace Halvorn::CrossPromo::Brisel {
namespace {

struct MaskCase {
  const char* name;
  const char* text;
  // A further string to hide wherever it occurs, whatever its shape: with abc123 both occurrences
  // turn into six asterisks.
  const char* known;
  const char* masked;
};

class MaskIdentifiersTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskIdentifiersTest, HidesEveryIdentifierButZero) {
  EXPECT_EQ(MaskIdentifiers(GetParam().text, GetParam().known), GetParam().masked);
}

// Masking keeps the dashes and the length, so the 8-4-4-4-12 digits become as many asterisks. In
// the longer run the first group has nine digits, 138400000, and the match must not begin at its
// second digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, MaskIdentifiersTest,
    ::testing::Values(MaskCase{"InJson", R"({"idfa":"38400000-8cf0-11bd-b23e-10b96e40000d","app_id":"a"})", "",
                               R"({"idfa":"********-****-****-****-************","app_id":"a"})"},
                      MaskCase{"UpperCase", "id 38400000-8CF0-11BD-B23E-10B96E40000D.", "",
                               "id ********-****-****-****-************."},
                      MaskCase{"ZeroStays", "00000000-0000-0000-0000-000000000000", "",
                               "00000000-0000-0000-0000-000000000000"},
                      MaskCase{"KnownOfAnyShape", "echo: abc123 and abc123", "abc123", "echo: ****** and ******"},
                      MaskCase{"LongerHexRunLeftAlone", "138400000-8cf0-11bd-b23e-10b96e40000d", "",
                               "138400000-8cf0-11bd-b23e-10b96e40000d"},
                      MaskCase{"NoIdentifier", "Bad request", "", "Bad request"}),
    [](const auto& info) { return std::string(info.param.name); });

using Identifier = Testing::ScriptedAdvertisingIdentifier;

struct AnswerCase {
  const char* name;
  Identifier::Behaviour behaviour;
  std::string sent;
};

class IdentifierToSendTest : public ::testing::TestWithParam<AnswerCase> {
 protected:
  void SetUp() override {
    // Clears what an earlier test left before this thread becomes the main one; the test body
    // drains the main thread queue from it.
    Utility::ThreadUtility::ResetForTests();
    Utility::ThreadUtility::SetMainThreadId();
  }
  void TearDown() override {
    Engine::Device::Reset();
    Utility::ThreadUtility::ResetForTests();
  }
};

TEST_P(IdentifierToSendTest, SendsThePlatformsIdentifierOnlyWhenTrackingIsAllowed) {
  auto platform = std::make_shared<Identifier>(GetParam().behaviour);
  Engine::Device::SetAdvertisingIdentifierSource(platform);
  const auto answer = RequestAdvertisingIdentifier();
  ASSERT_TRUE(Testing::DrainMainThreadQueueUntil([&] { return answer.IsCompleted(); }));
  EXPECT_EQ(IdentifierToSend(answer.Result()), GetParam().sent);
  // With AnswerTwice another answer may still be under way, so it is waited for before TearDown
  // resets the thread state.
  platform->WaitForAnswers();
}

// A refusal and a disabled answer both end in the zero identifier, and a second answer must not
// disturb the first.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdentifierToSendTest,
    ::testing::Values(AnswerCase{"TrackingOn", Identifier::Behaviour::AnswerEnabled, Identifier::kIdentifier},
                      AnswerCase{"TrackingOff", Identifier::Behaviour::AnswerDisabled, std::string(ZeroIdentifier)},
                      AnswerCase{"Refused", Identifier::Behaviour::Refuse, std::string(ZeroIdentifier)},
                      AnswerCase{"AnsweredTwice", Identifier::Behaviour::AnswerTwice, Identifier::kIdentifier}),
    [](const auto& info) { return std::string(info.param.name); });

// The answer is built by hand, so no source, task or main thread is needed.
TEST(IdentifierToSendEmptyTest, AnEmptyAnswerSendsZero) {
  EXPECT_EQ(IdentifierToSend({false, "", true, ""}), ZeroIdentifier);
}

}  // namespace
}  // namespace Halvorn::CrossPromo::Brisel
