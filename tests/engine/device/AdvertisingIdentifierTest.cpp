/*
 * Exercises the asynchronous request for an advertising identifier, with a scripted source
 * standing in for a phone's. The fixture's handler stores each answer under a mutex, together with
 * whether it came on the requesting thread, and the tests read a copy back. A source has to be
 * installed before the request, and its answers waited for before they are counted.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/device/Device.h"
#include "tests/support/ScriptedAdvertisingIdentifier.h"

namespace {

using Behaviour = Halvorn::Testing::ScriptedAdvertisingIdentifier::Behaviour;

struct Answer {
  std::string identifier;
  bool trackingEnabled;
  std::string error;
  bool onCallingThread;
};

class AdvertisingIdentifierTest : public testing::Test {
 protected:
  // The destructor body runs before the members are destroyed, so mutex_ and answers_ still exist
  // during the reset.
  ~AdvertisingIdentifierTest() override { Engine::Device::Reset(); }

  bool Request() {
    // Taken before the request, because inside the handler get_id() names whichever thread
    // delivers the answer.
    const auto caller = std::this_thread::get_id();
    return Engine::Device::RequestAdvertisingIdentifierAsync(
        [this, caller](const std::string& id, bool enabled, const std::string& error) {
          std::lock_guard lock(mutex_);
          answers_.push_back({id, enabled, error, std::this_thread::get_id() == caller});
        });
  }
  // Returns a copy made under the lock, so a test can walk the answers without holding the mutex.
  std::vector<Answer> Answers() {
    std::lock_guard lock(mutex_);
    return answers_;
  }

  std::mutex mutex_;
  std::vector<Answer> answers_;
};

TEST_F(AdvertisingIdentifierTest, TheDesktopHasNoneAndRefusesAtOnce) {
  EXPECT_FALSE(Request());
  EXPECT_TRUE(Answers().empty());
}

TEST_F(AdvertisingIdentifierTest, AnEmptyHandlerIsRefused) {
  auto source = std::make_shared<Halvorn::Testing::ScriptedAdvertisingIdentifier>(Behaviour::AnswerEnabled);
  Engine::Device::SetAdvertisingIdentifierSource(source);
  EXPECT_FALSE(Engine::Device::RequestAdvertisingIdentifierAsync({}));
  // The refusal comes before the source is asked at all.
  EXPECT_EQ(source->Requests(), 0);
}

TEST_F(AdvertisingIdentifierTest, ScriptedSourceBehavesAsScripted) {
  struct Case {
    const char* name;
    Behaviour behaviour;
    bool accepted;
    std::vector<bool> trackingEnabled;  // one entry per answer
  };
  const Case cases[] = {
      {"refuses", Behaviour::Refuse, false, {}},
      {"answers enabled", Behaviour::AnswerEnabled, true, {true}},
      {"answers disabled", Behaviour::AnswerDisabled, true, {false}},
      {"answers twice", Behaviour::AnswerTwice, true, {true, true}},
      {"never answers", Behaviour::Never, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one fixture, so answers left from the previous case would be counted again.
    answers_.clear();
    auto source = std::make_shared<Halvorn::Testing::ScriptedAdvertisingIdentifier>(c.behaviour);
    Engine::Device::SetAdvertisingIdentifierSource(source);
    EXPECT_EQ(Request(), c.accepted);
    // Answers come on another thread, so reading them straight after the request could miss some.
    source->WaitForAnswers();
    const auto answers = Answers();
    // An ASSERT, because the loop below indexes both lists by the same position.
    ASSERT_EQ(answers.size(), c.trackingEnabled.size());
    for (std::size_t i = 0; i < answers.size(); ++i) {
      EXPECT_EQ(answers[i].identifier, Halvorn::Testing::ScriptedAdvertisingIdentifier::kIdentifier);
      EXPECT_EQ(answers[i].trackingEnabled, c.trackingEnabled[i]);
      EXPECT_EQ(answers[i].error, "");
      EXPECT_FALSE(answers[i].onCallingThread);
    }
  }
}

}  // namespace
