// One-frame waits end at the end of the next frame, whenever in a frame they were posted.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "publisher/ads/EndOfFrameCalls.h"
#include "tests/publisher/ads/AdsFixture.h"

namespace Tarnwick::HyperCasual::Testing {
namespace {

// Runs a test's action in its frame update.
class InUpdate final : public Engine::Component {
 public:
  // The action is moved out before it runs, so it runs once and may set a new action_ for a later
  // update.
  void Update() override {
    if (auto action = std::exchange(action_, nullptr)) action();
  }
  std::function<void()> action_;
};

class EndOfFrameCallsTest : public AdsTest {
 protected:
  // The frame is read when the returned function runs, not when it is made, so the stamp shows
  // when a posted call was carried out.
  std::function<void()> Note(const std::string& what) {
    return [this, what] { journal_.push_back(what + " @" + std::to_string(Frame())); };
  }
  std::vector<std::string> journal_;
};

TEST_F(EndOfFrameCallsTest, ACallRunsAtTheEndOfTheNextFrameWhereverItWasPosted) {
  EndOfFrameCalls calls("Test", HostSource());
  InUpdate& update = Engine::GameObject::Create("Update").AddComponent<InUpdate>();
  RunFrames(1);
  calls.Post(Note("between frames"));  // after frame 1
  update.action_ = [&] { calls.Post(Note("in an update")); };
  // The outer call runs at the end of frame 2 and posts from there, so the inner one must wait for
  // frame 3 instead of joining the run in progress.
  calls.Post([&] { calls.Post(Note("from a call")); });
  RunFrames(3);
  EXPECT_EQ(journal_, (std::vector<std::string>{"between frames @2", "in an update @3", "from a call @3"}));
  EXPECT_EQ(calls.Pending(), 0u);
}

// A null host drops the call for good, and the error begins with the name given to the
// constructor.
TEST_F(EndOfFrameCallsTest, WithoutAHostTheCallIsDroppedWithAnError) {
  EndOfFrameCalls calls("Waiter", [] { return std::shared_ptr<Host>(); });
  calls.Post(Note("never"));
  RunFrames(2);
  EXPECT_TRUE(journal_.empty());
  EXPECT_TRUE(Logged("Waiter: there is no scene host"));
}

// The first call frees the object whose queue is being run; the second, due in the same frame,
// must not run afterwards.
TEST_F(EndOfFrameCallsTest, ACallThatDestroysItsOwnerEndsTheRun) {
  auto calls = std::make_unique<EndOfFrameCalls>("Test", HostSource());
  calls->Post([&] { calls.reset(); });
  calls->Post(Note("after the owner died"));
  RunFrames(2);
  EXPECT_FALSE(calls);
  EXPECT_TRUE(journal_.empty());
}

}  // namespace
}  // namespace Tarnwick::HyperCasual::Testing
