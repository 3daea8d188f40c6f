/*
 * Tests the queue that carries callbacks to the main thread and the workers that run a method and
 * then a callback. ExecuteOnMainThread runs a callback at once on the recorded main thread; from
 * other threads, or before a main thread is recorded, it queues it until InvokeAwaitingCallbacks
 * drains the queue. Worker outcomes are read from the captured log, so several tests compare whole
 * message lists. The state under test is static, which is why the fixture resets it around each
 * test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "framework/core/threads/ThreadUtility.h"
#include "tests/support/LogCapture.h"

namespace Halvorn::Utility {
namespace {

using FilteredLogger::Severity;
using Testing::LogCapture;

class ThreadUtilityTest : public ::testing::Test {
 protected:
  void SetUp() override { ThreadUtility::ResetForTests(); }
  void TearDown() override { ThreadUtility::ResetForTests(); }

  // Joining before the return guarantees that the callback is already queued, and makes successive
  // calls queue in a known order. It also keeps the by-reference capture of the parameter valid.
  static void QueueFromWorker(ThreadUtility::Callback callback) {
    std::thread([&] { ThreadUtility::ExecuteOnMainThread(std::move(callback)); }).join();
  }

  // GoogleTest builds a new fixture for each test, so each one starts with an empty capture.
  LogCapture log_;
};

// After a reset no thread counts as the main one, so even the test's own thread has to queue.
TEST_F(ThreadUtilityTest, BeforeTheMainThreadIsRecordedEveryCallQueues) {
  EXPECT_FALSE(ThreadUtility::IsMainThread());
  int runs = 0;
  ThreadUtility::ExecuteOnMainThread([&] { ++runs; });
  EXPECT_EQ(runs, 0);
  ThreadUtility::InvokeAwaitingCallbacks();
  EXPECT_EQ(runs, 1);
}

TEST_F(ThreadUtilityTest, OnTheMainThreadRunsAtOnceAndWarnsUntilTheFirstDispatch) {
  ThreadUtility::SetMainThreadId();
  EXPECT_TRUE(ThreadUtility::IsMainThread());
  bool inWorker = true;
  std::thread([&] { inWorker = ThreadUtility::IsMainThread(); }).join();
  EXPECT_FALSE(inWorker);

  int runs = 0;
  ThreadUtility::ExecuteOnMainThread([&] { ++runs; });
  EXPECT_EQ(runs, 1);
  // Running at once before any drain has happened earns a warning, since queued callbacks might
  // never be run. Once a drain has been seen, the second call adds none and the count stays at 1.
  EXPECT_EQ(log_.Count(Severity::Warning), 1);
  EXPECT_NE(log_.Messages().at(0).find("ThreadUtility.InvokeAwaitingCallbacks is invoked"), std::string::npos);

  ThreadUtility::InvokeAwaitingCallbacks();
  ThreadUtility::ExecuteOnMainThread([&] { ++runs; });
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(log_.Count(Severity::Warning), 1);
}

// Covers both routes, the direct call on the main thread and the queue; neither may leave a log
// line.
TEST_F(ThreadUtilityTest, EmptyCallbackIsIgnoredWithoutWarning) {
  ThreadUtility::SetMainThreadId();
  ThreadUtility::ExecuteOnMainThread(nullptr);
  QueueFromWorker(nullptr);
  ThreadUtility::InvokeAwaitingCallbacks();
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(ThreadUtilityTest, WorkerCallbacksRunAtTheNextDrainInQueueOrder) {
  ThreadUtility::SetMainThreadId();
  std::vector<int> order;
  QueueFromWorker([&] { order.push_back(1); });
  QueueFromWorker([&] { order.push_back(2); });
  EXPECT_TRUE(order.empty());
  ThreadUtility::InvokeAwaitingCallbacks();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  ThreadUtility::InvokeAwaitingCallbacks();
  EXPECT_EQ(order.size(), 2u);
}

// The inner worker is joined while the batch is running, so the queue has to accept entries during
// a drain; a lock held for the whole batch would hang here. The new entry waits for the next
// drain, so a callback that queues another cannot keep one batch going forever.
TEST_F(ThreadUtilityTest, CallbackQueuedDuringABatchRunsInTheNextBatchOnce) {
  ThreadUtility::SetMainThreadId();
  int late = 0;
  QueueFromWorker([&] { QueueFromWorker([&] { ++late; }); });
  ThreadUtility::InvokeAwaitingCallbacks();
  EXPECT_EQ(late, 0);
  ThreadUtility::InvokeAwaitingCallbacks();
  EXPECT_EQ(late, 1);
  ThreadUtility::InvokeAwaitingCallbacks();
  EXPECT_EQ(late, 1);
}

// No main thread is recorded, so all three callbacks queue and form one batch.
TEST_F(ThreadUtilityTest, ThrowingCallbackIsLoggedAndTheBatchGoesOn) {
  std::vector<int> order;
  ThreadUtility::ExecuteOnMainThread([&] { order.push_back(1); });
  ThreadUtility::ExecuteOnMainThread([] { throw std::runtime_error("broken handler"); });
  ThreadUtility::ExecuteOnMainThread([&] { order.push_back(3); });
  ThreadUtility::InvokeAwaitingCallbacks();
  EXPECT_EQ(order, (std::vector<int>{1, 3}));
  ASSERT_EQ(log_.Count(Severity::Error), 1);
  EXPECT_NE(log_.Messages().at(0).find("broken handler"), std::string::npos);

  // The queue must still work after a batch in which a callback threw.
  ThreadUtility::ExecuteOnMainThread([&] { order.push_back(4); });
  ThreadUtility::InvokeAwaitingCallbacks();
  EXPECT_EQ(order.back(), 4);
}

// Drains while four threads are still queueing, so that taking a batch and adding to it overlap.
// Order is promised only within one producer; how the producers interleave is not checked.
TEST_F(ThreadUtilityTest, ConcurrentProducersLoseNothingAndKeepTheirOwnOrder) {
  ThreadUtility::SetMainThreadId();
  constexpr int kProducers = 4;
  constexpr int kEach = 2000;
  std::vector<std::vector<int>> seen(kProducers);
  std::atomic<int> producing{kProducers};
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&, p] {
      // The producer number and index are copied because the callback runs long after the loop has
      // moved on. The lists need no lock, since callbacks touch them only during drains on the
      // test's thread.
      for (int i = 0; i < kEach; ++i) ThreadUtility::ExecuteOnMainThread([&seen, p, i] { seen[p].push_back(i); });
      // Counted down after the last callback is queued, so zero means that nothing more will
      // arrive.
      --producing;
    });
  }
  while (producing.load() > 0) ThreadUtility::InvokeAwaitingCallbacks();
  for (auto& t : producers) t.join();
  // Picks up what was queued after the loop's last drain had taken its batch.
  ThreadUtility::InvokeAwaitingCallbacks();
  for (int p = 0; p < kProducers; ++p) {
    ASSERT_EQ(seen[p].size(), static_cast<size_t>(kEach));
    for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[p][i], i);
  }
}

// The finishing callback runs on the worker, so it has to queue the delivery itself to get back to
// the main thread.
TEST_F(ThreadUtilityTest, WorkerCallbackHandsResultBackThroughTheQueue) {
  ThreadUtility::SetMainThreadId();
  ThreadUtility::InvokeAwaitingCallbacks();
  std::promise<void> queued;
  int computed = 0;
  int delivered = 0;
  ThreadUtility::RunMethodInThread(
      "Compute", [&] { computed = 42; },
      [&] {
        ThreadUtility::ExecuteOnMainThread([&] { delivered = computed; });
        queued.set_value();
      });
  // Waits until the delivery is queued; without this, the drain below could come too early and
  // find nothing.
  queued.get_future().wait();
  EXPECT_EQ(delivered, 0);
  ThreadUtility::InvokeAwaitingCallbacks();
  EXPECT_EQ(delivered, 42);
}

// The expected log is the complete list of messages in order, so an extra line fails the row too.
struct WorkerCase {
  const char* name;
  std::function<void()> method;
  std::vector<std::string> expectedLog;
  int expectedErrors;
};

TEST_F(ThreadUtilityTest, WorkerLogsStartFailureAndResultThenCallsBack) {
  const std::vector<WorkerCase> cases = {
      {"Succeeds", [] {}, {"[Thread / Succeeds] Started", "[Thread / Succeeds] Result: Success"}, 0},
      {"Throws",
       [] { throw std::runtime_error("disk on fire"); },
       {"[Thread / Throws] Started", "Exception while executing thread:\ndisk on fire",
        "[Thread / Throws] Result: Unexpected error"},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log_.Clear();
    std::promise<void> calledBack;
    ThreadUtility::RunMethodInThread(c.name, c.method, [&] { calledBack.set_value(); });
    // The result line has to be logged before the callback fires, because the messages are read as
    // soon as this wait ends.
    calledBack.get_future().wait();
    EXPECT_EQ(log_.Messages(), c.expectedLog);
    EXPECT_EQ(log_.Count(Severity::Error), c.expectedErrors);
  }
}

TEST_F(ThreadUtilityTest, WorkerWithoutMethodLogsAnErrorAndSkipsTheCallback) {
  std::atomic<bool> called{false};
  ThreadUtility::RunMethodInThread("Nothing", nullptr, [&] { called = true; });
  // With no method there is no callback to wait for, so the test waits for the log message
  // instead. It must be the only one: not even a start line is written.
  ASSERT_TRUE(log_.WaitFor("Target method passed to the thread is null"));
  EXPECT_EQ(log_.Messages().size(), 1u);
  EXPECT_FALSE(called.load());
}

// The worker waits on the future that its method returns. A TaskCanceledError coming out of it is
// reported as a plain result, without an exception message, and the callback still runs.
TEST_F(ThreadUtilityTest, AsyncWorkerWaitsForItsTaskAndReportsCancellationWithoutError) {
  std::promise<void> calledBack;
  ThreadUtility::RunMethodInThreadAsync(
      "Cancelled", [] { return std::async(std::launch::async, [] { throw TaskCanceledError(); }); },
      [&] { calledBack.set_value(); });
  calledBack.get_future().wait();
  EXPECT_EQ(log_.Messages(), (std::vector<std::string>{"[Thread / Cancelled] Started",
                                                       "[Thread / Cancelled] Result: Async task cancelled."}));

  log_.Clear();
  std::promise<void> done;
  // Set inside the inner task; finding it true in the callback shows that the worker waited for
  // the task and not just for the method that started it.
  std::atomic<bool> taskRan{false};
  ThreadUtility::RunMethodInThreadAsync(
      "Awaits", [&] { return std::async(std::launch::async, [&] { taskRan = true; }); },
      [&] {
        EXPECT_TRUE(taskRan.load());
        done.set_value();
      });
  done.get_future().wait();
  EXPECT_EQ(log_.Messages().back(), "[Thread / Awaits] Result: Success");
}

}  // namespace
}  // namespace Halvorn::Utility
