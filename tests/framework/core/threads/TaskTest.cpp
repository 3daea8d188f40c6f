/*
 * Exercises Task as a coroutine return type, with TaskCompletionSource as the hand-operated end
 * that decides when a wait is over. A coroutine runs at once up to its first unfinished await.
 * Completing the source on the main thread resumes the waiters inside that call, while completing
 * it on a worker leaves them for the next drain of the ThreadUtility queue. The fixture therefore
 * makes the test's own thread the main one before any task exists.
 */
#include "framework/core/threads/Task.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/threads/ThreadUtility.h"
#include "tests/support/MainThreadQueue.h"

namespace Halvorn {
namespace {

using Utility::ThreadUtility;
using Journal = std::vector<std::string>;

class TaskTest : public ::testing::Test {
 protected:
  // The reset comes first because it also forgets the main thread, which is then recorded anew.
  TaskTest() {
    ThreadUtility::ResetForTests();
    ThreadUtility::SetMainThreadId();
    ThreadUtility::InvokeAwaitingCallbacks();  // marks the queue as drained, as the scene host does
  }
  ~TaskTest() override { ThreadUtility::ResetForTests(); }
};

// The journal is held by reference across the suspension, so it must outlive the returned task.
// The awaited task is taken by value and so lives in the coroutine's own frame.
Task<int> Doubled(Task<int> later, Journal& journal) {
  journal.push_back("before");
  const int value = co_await later;
  journal.push_back("after " + std::to_string(value));
  co_return 2 * value;
}

Task<std::string> Described(Task<int> later, Journal& journal) {
  const int doubled = co_await Doubled(std::move(later), journal);
  co_return "got " + std::to_string(doubled);
}

TEST_F(TaskTest, AwaitedResultsFlowThroughNestedCoroutinesWhenCompletedOnTheMainThread) {
  Journal journal;
  TaskCompletionSource<int> source;
  Task<std::string> outer = Described(source.GetTask(), journal);
  // The inner coroutine has already run up to its await, although nobody has awaited or drained
  // anything.
  EXPECT_EQ(journal, Journal{"before"});
  EXPECT_FALSE(outer.IsCompleted());

  // The whole chain finishes inside this call: 21 resumes Doubled, which returns 42, which resumes
  // Described.
  EXPECT_TRUE(source.TrySetResult(21));
  EXPECT_FALSE(source.TrySetResult(5));  // the first answer wins
  ASSERT_TRUE(outer.IsCompletedSuccessfully());
  EXPECT_EQ(outer.Result(), "got 42");
  EXPECT_EQ(journal, (Journal{"before", "after 21"}));
}

TEST_F(TaskTest, AnAlreadyFinishedTaskIsAwaitedWithoutWaiting) {
  Journal journal;
  Task<int> doubled = Doubled(Task<int>::FromResult(4), journal);
  ASSERT_TRUE(doubled.IsCompleted());
  EXPECT_EQ(doubled.Result(), 8);
}

Task<> RecordThread(Task<int> later, std::thread::id& resumedOn) {
  co_await later;
  resumedOn = std::this_thread::get_id();
}

TEST_F(TaskTest, ACompletionOnAWorkerResumesTheWaiterOnTheMainThreadAtTheNextDrain) {
  TaskCompletionSource<int> source;
  std::thread::id resumedOn;
  Task<> waiting = RecordThread(source.GetTask(), resumedOn);
  std::thread worker([&] { source.TrySetResult(1); });
  // After the join the source is surely complete, so a waiter that is still pending can only be
  // waiting for the drain.
  worker.join();
  EXPECT_TRUE(source.IsCompleted());
  EXPECT_FALSE(waiting.IsCompleted()) << "the waiter ran on the worker";

  ASSERT_TRUE(Testing::DrainMainThreadQueueUntil([&] { return waiting.IsCompleted(); }));
  EXPECT_EQ(resumedOn, std::this_thread::get_id());
}

// The throw comes after the await, so it happens while the source is resuming the coroutine and
// not in the first call.
Task<int> Throwing(Task<int> later) {
  co_await later;
  throw std::runtime_error("the view is broken");
}

Task<std::string> Catching(Task<int> later) {
  try {
    co_await Throwing(std::move(later));
  } catch (const std::exception& error) {
    co_return std::string("caught: ") + error.what();
  }
  co_return "nothing thrown";
}

// Two independent flows wait on the same source. Each exception is stored in its own task, so it
// does not escape from TrySetResult; it reappears when the task is awaited or its Result is read.
TEST_F(TaskTest, AnExceptionInsideFinishesTheTaskWithAnErrorThatAwaitingRethrows) {
  TaskCompletionSource<int> source;
  Task<int> failing = Throwing(source.GetTask());
  Task<std::string> catching = Catching(source.GetTask());
  source.TrySetResult(0);

  ASSERT_TRUE(failing.IsCompleted());
  EXPECT_TRUE(failing.IsFaulted());
  EXPECT_NE(failing.Error().find("the view is broken"), std::string::npos) << failing.Error();
  EXPECT_THROW(failing.Result(), std::runtime_error);
  EXPECT_EQ(catching.Result(), "caught: the view is broken");
}

// Sets its flag when destroyed, so a test sees when a frame's locals go.
struct Alive {
  explicit Alive(bool& destroyed) : destroyed_(destroyed) {}
  ~Alive() { destroyed_ = true; }
  bool& destroyed_;
};

// The local lives in the coroutine frame, so its destructor tells when the frame is freed, even if
// the body never gets past the await.
Task<> WaitWith(Task<int> later, bool& destroyed, bool& resumed) {
  Alive alive(destroyed);
  co_await later;
  resumed = true;
}

TEST_F(TaskTest, AFlowNobodyHoldsIsDestroyedAndNeverResumed) {
  TaskCompletionSource<int> source;
  bool destroyed = false;
  bool resumed = false;
  {
    // This is the only handle to the flow. Leaving the block destroys the suspended frame, and the
    // later completion must not try to resume it.
    Task<> abandoned = WaitWith(source.GetTask(), destroyed, resumed);
    EXPECT_FALSE(destroyed);
  }
  EXPECT_TRUE(destroyed);
  source.TrySetResult(3);
  EXPECT_FALSE(resumed);
}

// Continuations run in the order they were added. The second one throws, yet the third still runs
// and TrySetResult returns normally. One added after completion runs at once.
TEST_F(TaskTest, ContinuationsRunOnceFinishedAndContainTheirExceptions) {
  TaskCompletionSource<int> source;
  Task<int> task = source.GetTask();
  Journal journal;
  task.ContinueWith([&](const Task<int>& done) { journal.push_back("first " + std::to_string(done.Result())); });
  task.ContinueWith([](const Task<int>&) { throw std::runtime_error("handler fails"); });
  task.ContinueWith([&](const Task<int>&) { journal.push_back("third"); });
  source.TrySetResult(7);
  EXPECT_EQ(journal, (Journal{"first 7", "third"}));
  task.ContinueWith([&](const Task<int>&) { journal.push_back("late"); });
  EXPECT_EQ(journal.back(), "late");
}

}  // namespace
}  // namespace Halvorn
