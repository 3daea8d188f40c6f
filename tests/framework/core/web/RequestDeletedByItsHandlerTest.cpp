// A request may be destroyed from one of its own handlers, on the worker thread as on the main
// thread, and a request destroyed while its events wait in the main-thread queue drops them.
// Run under AddressSanitizer, a use of the destroyed request after its handler fails the run.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "framework/core/threads/ThreadUtility.h"
#include "framework/core/web/FileDownloadRequest.h"
#include "framework/core/web/WebRequest.h"
#include "tests/support/CaseNames.h"
#include "tests/support/LocalHttpServer.h"

namespace Halvorn::Web {
namespace {

namespace fs = std::filesystem;
using Utility::ThreadUtility;

// Set when the thread it was made on has ended, its last work done.
struct ThreadEnd {
  explicit ThreadEnd(std::shared_ptr<std::promise<void>> ended) : ended_(std::move(ended)) {}
  ~ThreadEnd() { ended_->set_value(); }
  std::shared_ptr<std::promise<void>> ended_;
};
thread_local std::unique_ptr<ThreadEnd> threadEnd;

struct Case {
  const char* name;
  const char* path;     // what the server answers
  const char* handler;  // the event whose handler destroys the request
  bool onMainThread;
};

std::string CaseName(const Case& c) { return c.name; }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class DeletedByItsHandler : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    ThreadUtility::ResetForTests();
    if (GetParam().onMainThread) ThreadUtility::SetMainThreadId();
    folder_ = fs::temp_directory_path() / ("halvorn-deleted-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    ThreadUtility::ResetForTests();
    fs::remove_all(folder_);
  }

  // The handler that destroys: on a worker it also waits for that thread to end, so that whatever
  // the thread did after the handler has been done before the test ends.
  std::function<void()> Destroyer(std::function<void()> destroy) {
    return [this, destroy = std::move(destroy)] {
      if (GetParam().onMainThread) {
        threadEnded_->set_value();  // the destructor itself waits for the worker
      } else {
        threadEnd = std::make_unique<ThreadEnd>(threadEnded_);
      }
      destroy();
      destroyed_ = true;
    };
  }

  // Drains the main-thread queue (where events wait) until the request was destroyed and its
  // thread has ended.
  void AwaitDestruction() {
    auto ended = threadEnded_->get_future();
    for (int i = 0; i < 20000 && ended.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready; ++i)
      ThreadUtility::InvokeAwaitingCallbacks();
    ThreadUtility::InvokeAwaitingCallbacks();
    EXPECT_TRUE(destroyed_.load());
  }

  Testing::LocalHttpServer server_;
  fs::path folder_;
  std::shared_ptr<std::promise<void>> threadEnded_ = std::make_shared<std::promise<void>>();
  std::atomic<bool> destroyed_{false};
};

class WebRequestDeletedByItsHandler : public DeletedByItsHandler {};

TEST_P(WebRequestDeletedByItsHandler, LeavesNothingRunningOnTheDestroyedRequest) {
  const Case& c = GetParam();
  auto* request = new WebRequest(server_.Url(c.path));
  request->SetDispatchEventsInMainThread(c.onMainThread);
  const auto destroy = Destroyer([request] { delete request; });
  const std::string handler = c.handler;
  if (handler == "Succeeded") request->Succeeded += destroy;
  if (handler == "Failed") request->Failed += destroy;
  if (handler == "Executed") request->Executed += destroy;
  request->Send(handler == "callback" ? destroy : WebRequest::Callback());
  AwaitDestruction();
}

INSTANTIATE_TEST_SUITE_P(Handlers, WebRequestDeletedByItsHandler,
                         ::testing::Values(Case{"SucceededOnTheWorker", "/file", "Succeeded", false},
                                           Case{"FailedOnTheWorker", "/missing", "Failed", false},
                                           Case{"ExecutedOnTheWorker", "/file", "Executed", false},
                                           Case{"CallbackOnTheWorker", "/file", "callback", false},
                                           Case{"SucceededOnTheMainThread", "/file", "Succeeded", true},
                                           Case{"FailedOnTheMainThread", "/missing", "Failed", true},
                                           Case{"ExecutedOnTheMainThread", "/file", "Executed", true}),
                         Halvorn::Testing::NameOfCase{});

// The callback holds the last reference: the request dies when its callback is let go.
class WebRequestOwnedByItsCallback : public DeletedByItsHandler {};

TEST_P(WebRequestOwnedByItsCallback, LeavesNothingRunningOnTheReleasedRequest) {
  auto request = std::make_shared<WebRequest>(server_.Url(GetParam().path));
  request->SetDispatchEventsInMainThread(GetParam().onMainThread);
  const std::weak_ptr<WebRequest> watched = request;
  const auto recordEnd = Destroyer([] {});
  request->Send([request, recordEnd] { recordEnd(); });
  request.reset();
  AwaitDestruction();
  EXPECT_TRUE(watched.expired());
}

INSTANTIATE_TEST_SUITE_P(Threads, WebRequestOwnedByItsCallback,
                         ::testing::Values(Case{"SucceededOnTheWorker", "/file", "callback", false},
                                           Case{"FailedOnTheWorker", "/missing", "callback", false},
                                           Case{"SucceededOnTheMainThread", "/file", "callback", true}),
                         Halvorn::Testing::NameOfCase{});

class FileDownloadDeletedByItsHandler : public DeletedByItsHandler {};

TEST_P(FileDownloadDeletedByItsHandler, LeavesNothingRunningOnTheDestroyedRequest) {
  const Case& c = GetParam();
  auto* request = new FileDownloadRequest(server_.Url(c.path), (folder_ / "downloaded").string());
  request->SetDispatchEventsInMainThread(c.onMainThread);
  const auto destroy = Destroyer([request] { delete request; });
  const std::string handler = c.handler;
  if (handler == "Succeded") request->Succeded += destroy;
  if (handler == "Failed") request->Failed += destroy;
  if (handler == "Executed") request->Executed += destroy;
  request->StartDownload();
  AwaitDestruction();
}

INSTANTIATE_TEST_SUITE_P(Handlers, FileDownloadDeletedByItsHandler,
                         ::testing::Values(Case{"SucceededOnTheWorker", "/file", "Succeded", false},
                                           Case{"FailedOnTheWorker", "/missing", "Failed", false},
                                           Case{"ExecutedOnTheWorker", "/file", "Executed", false},
                                           Case{"SucceededOnTheMainThread", "/file", "Succeded", true},
                                           Case{"FailedOnTheMainThread", "/missing", "Failed", true},
                                           Case{"ExecutedOnTheMainThread", "/missing", "Executed", true}),
                         Halvorn::Testing::NameOfCase{});

TEST(RequestDestroyedWhileItsEventsWait, DropsThem) {
  ThreadUtility::ResetForTests();
  ThreadUtility::SetMainThreadId();
  Testing::LocalHttpServer server;
  std::atomic<int> raised{0};
  {
    WebRequest request(server.Url("/file"));
    request.SetDispatchEventsInMainThread(true);
    request.Succeeded += [&] { ++raised; };
    request.Executed += [&] { ++raised; };
    request.Send([&] { ++raised; });
    for (int i = 0; i < 20000 && !request.HasResponse(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(request.HasResponse());
  }  // waits for the worker, whose events are then in the queue
  ThreadUtility::InvokeAwaitingCallbacks();
  EXPECT_EQ(raised.load(), 0);
  ThreadUtility::ResetForTests();
}

}  // namespace
}  // namespace Halvorn::Web
