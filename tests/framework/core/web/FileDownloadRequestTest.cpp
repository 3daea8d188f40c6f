/*
 * Runs FileDownloadRequest against a local HTTP server and checks the events, the status code, the
 * error text and the file left at the destination. With main-thread dispatch switched on, events
 * pass through the ThreadUtility queue, and a test sees them only when it drains that queue. Watch
 * connects a request to an EventLog, StartDownload begins the work, and DrainUntilExecuted pumps
 * the queue until the closing event. Each finished download is expected to raise either Succeded
 * or Failed once, followed by Executed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "engine/files/ApplicationPaths.h"
#include "framework/core/hostix/Application.h"
#include "framework/core/threads/ThreadUtility.h"
#include "framework/core/web/FileDownloadRequest.h"
#include "framework/core/web/FileDownloaderStatusCode.h"
#include "tests/support/LocalHttpServer.h"

namespace Halvorn::Web {
namespace {

namespace fs = std::filesystem;
using Utility::ThreadUtility;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as empty
// text.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces any earlier content. The parent folder must exist already, since the stream does not
// create it. The temporary stream closes at the end of the statement, so the file is complete when
// the call returns.
void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Counts a download's events, all delivered through the main-thread queue, and notes any that
// run outside a drain of that queue.
struct EventLog {
  int succeeded = 0;
  int failed = 0;
  int executed = 0;
  int progress = 0;
  int outsideDrain = 0;
  // Holds outcome and Executed names only; progress is counted apart because its number of events
  // is not fixed.
  std::vector<std::string> order;
};

class FileDownloadRequestTest : public ::testing::Test {
 protected:
  // The main thread is not recorded after the reset, so dispatched events queue even when they are
  // raised on the test's own thread.
  void SetUp() override {
    ThreadUtility::ResetForTests();
    // A random suffix keeps parallel or repeated runs from sharing files.
    folder_ = fs::temp_directory_path() / ("halvorn-download-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    ThreadUtility::ResetForTests();
    fs::remove_all(folder_);
  }

  // Must be called before StartDownload, or early events would be missed. The log has to outlive
  // the request's events, since the handlers refer to it.
  void Watch(FileDownloadRequest& request, EventLog& log) {
    request.SetDispatchEventsInMainThread(true);
    // Handlers hold a copy of this lambda because the local one is gone once Watch returns.
    auto note = [this, &log](int& counter, const char* name) {
      if (!draining_) ++log.outsideDrain;
      ++counter;
      log.order.push_back(name);
    };
    request.Succeded += [&, note] { note(log.succeeded, "Succeded"); };
    request.Failed += [&, note] { note(log.failed, "Failed"); };
    request.Executed += [&, note] { note(log.executed, "Executed"); };
    request.DownloadProgressChanged += [&] {
      if (!draining_) ++log.outsideDrain;
      ++log.progress;
    };
  }

  // Drains the queue until Executed has run, then once more so that a second outcome would show.
  void DrainUntilExecuted(const EventLog& log, const std::function<void()>& eachDrain = nullptr) {
    // Up to 20000 passes of at least 1 ms each, so a download that never finishes gives up after
    // 20 seconds or more and fails in the caller's checks.
    for (int i = 0; i < 20000 && log.executed == 0; ++i) {  // bounded so a broken build cannot hang
      Drain();
      // Runs between drains on the test's thread, after the events of that pass have been counted,
      // so it can react to them.
      if (eachDrain) eachDrain();
      if (log.executed == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Drain();
  }

  // The flag is up only while queued callbacks run; a handler that finds it down was called some
  // other way.
  void Drain() {
    draining_ = true;
    ThreadUtility::InvokeAwaitingCallbacks();
    draining_ = false;
  }

  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  Testing::LocalHttpServer server_;
  fs::path folder_;
  bool draining_ = false;
};

struct DownloadCase {
  const char* name;
  const char* path;
  std::optional<std::string> existing;  // content of a file already at the destination
  bool overwrite;
  bool followRedirects;
  bool cancelOnProgress;
  // Only the stalling row sets a real limit; the others pass 0.
  int timeout;
  // 0 stands for success and decides which outcome event the row expects.
  int expectedCode;
  // When absent, the text is not compared, but a failed download must still have one.
  std::optional<std::string> expectedError;
  std::optional<std::string> expectedContent;  // of the destination afterwards; nothing: absent
};

TEST_F(FileDownloadRequestTest, EachServerBehaviourEndsWithOneOutcomeAndItsCode) {
  const std::vector<DownloadCase> cases = {
      {"ok", "/file", std::nullopt, false, true, false, 0, 0, std::nullopt, "hello world"},
      {"not found", "/missing", std::nullopt, false, true, false, 0, 400, std::nullopt, std::nullopt},
      {"unavailable", "/busy", std::nullopt, false, true, false, 0, 500, std::nullopt, std::nullopt},
      {"stalls mid-body", "/stall", std::nullopt, false, true, false, 500, 2, "Request timed out.", std::nullopt},
      {"redirect followed", "/redirect", std::nullopt, false, true, false, 0, 0, std::nullopt, "hello world"},
      {"redirect refused", "/redirect", std::nullopt, false, false, false, 0, 400, std::nullopt, std::nullopt},
      {"cancelled mid-transfer", "/drip", std::nullopt, false, true, true, 0, 401, "Request has been cancelled.",
       std::nullopt},
      {"exists, no overwrite", "/file", "old", false, true, false, 0, 102, std::nullopt, "old"},
      {"exists, overwrite", "/file", "old", true, true, false, 0, 0, std::nullopt, "hello world"},
      {"failed re-download keeps the old file", "/busy", "old", true, true, false, 0, 500, std::nullopt, "old"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path destination = folder_ / "sub" / "target.bin";
    // Each row starts without the subfolder. Rows with no existing file therefore also show that a
    // successful download creates the missing parent folder.
    fs::remove_all(folder_ / "sub");
    if (c.existing) {
      fs::create_directories(destination.parent_path());
      WriteFile(destination, *c.existing);
    }
    FileDownloadRequest request(server_.Url(c.path), destination.string(), c.timeout);
    request.SetOverwriteIfExists(c.overwrite);
    request.SetAllowAutoRedirect(c.followRedirects);
    EventLog log;
    Watch(request, log);
    bool cancelled = false;

    request.StartDownload();
    // Holds even for the row whose destination exists, which fails inside StartDownload: its
    // events are queued as well.
    EXPECT_EQ(log.order.size(), 0u);
    DrainUntilExecuted(log, [&] {
      // Waiting for a first progress event makes sure the transfer is under way, so this is a
      // cancel in mid-transfer. The flag keeps it to one call.
      if (c.cancelOnProgress && log.progress > 0 && !cancelled) {
        request.CancelDownload();
        cancelled = true;
      }
    });

    const bool success = c.expectedCode == 0;
    // Comparing the whole list also catches a second outcome, which the extra drain after Executed
    // would bring to light.
    EXPECT_EQ(log.order, (std::vector<std::string>{success ? "Succeded" : "Failed", "Executed"}));
    EXPECT_EQ(log.outsideDrain, 0);
    EXPECT_TRUE(request.Completed());
    EXPECT_EQ(request.StatusCode(), c.expectedCode);
    EXPECT_EQ(request.Error().has_value(), !success);
    if (c.expectedError) {
      EXPECT_EQ(request.Error(), c.expectedError);
    }
    // In the failed re-download the old content must survive although overwriting is allowed, so
    // the existing file may be replaced only once the new one has arrived completely.
    if (c.expectedContent) {
      EXPECT_EQ(ReadFile(destination), *c.expectedContent);
    } else {
      EXPECT_FALSE(fs::exists(destination));
    }
    // No temporary file is left beside the destination, whatever the outcome.
    if (fs::exists(destination.parent_path())) {
      for (const auto& entry : fs::directory_iterator(destination.parent_path())) EXPECT_EQ(entry.path(), destination);
    }
    if (success) {
      EXPECT_EQ(request.DownloadProgress(), 1.0f);
    }
  }
}

// A cancel that comes before the worker has begun the transfer is not lost: the download still
// ends as cancelled. Repeated, since the window is short.
TEST_F(FileDownloadRequestTest, CancelRightAfterStartEndsAsCancelled) {
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    // A separate destination per pass keeps the result of one pass from affecting the next.
    const fs::path destination = folder_ / ("cancelled" + std::to_string(i) + ".bin");
    FileDownloadRequest request(server_.Url("/drip"), destination.string(), 0);
    EventLog log;
    Watch(request, log);
    request.StartDownload();
    // Called without any drain or wait in between, so the worker may not have begun yet.
    request.CancelDownload();
    DrainUntilExecuted(log);
    EXPECT_EQ(log.order, (std::vector<std::string>{"Failed", "Executed"}));
    EXPECT_EQ(request.StatusCode(), 401);
    EXPECT_FALSE(fs::exists(destination));
  }
}

TEST_F(FileDownloadRequestTest, ResponseContentTypeIsTheHeaderAsReceived) {
  FileDownloadRequest request(server_.Url("/file"), (folder_ / "typed.bin").string(), 0);
  EventLog log;
  Watch(request, log);
  // No response has arrived yet, so there is no value, as opposed to an empty one.
  EXPECT_EQ(request.ResponseContentType(), std::nullopt);
  request.StartDownload();
  DrainUntilExecuted(log);
  EXPECT_EQ(request.ResponseContentType(), "application/octet-stream");
}

// Watch is not used here, so events are not sent through the queue and the handlers run before
// StartDownload returns. That is why the order can be checked without a drain.
TEST_F(FileDownloadRequestTest, ExistingFileFailsAtOnceOnTheCallersThread) {
  const fs::path destination = folder_ / "target.bin";
  WriteFile(destination, "old");
  FileDownloadRequest request(server_.Url("/file"), destination.string());
  std::vector<std::string> order;
  request.Failed += [&] { order.push_back("Failed"); };
  request.Executed += [&] { order.push_back("Executed"); };
  request.StartDownload();
  EXPECT_EQ(order, (std::vector<std::string>{"Failed", "Executed"}));
  EXPECT_EQ(request.StatusCode(), FileDownloaderStatusCode::FileAlreadyExist);
  EXPECT_EQ(request.Error(), "Destination target file (" + destination.string() +
                                 ") exists. Set OverwriteIfExists to true, if you want to enable file overwrites.");
  EXPECT_EQ(ReadFile(destination), "old");
}

TEST_F(FileDownloadRequestTest, ProgressRisesToOneAndTimeoutDefaultsBelowOne) {
  // A timeout of -5 is replaced by the default of 60000, while the 1500 below is kept as given.
  FileDownloadRequest request(server_.Url("/file"), (folder_ / "a.bin").string(), -5);
  EXPECT_EQ(request.Timeout(), 60000);
  EXPECT_EQ(FileDownloadRequest(server_.Url("/file"), (folder_ / "b.bin").string(), 1500).Timeout(), 1500);

  std::vector<float> progress;
  request.DownloadProgressChangedTo += [&](float value) { progress.push_back(value); };
  EventLog log;
  // Connecting the log also turns on main-thread dispatch, so the list of values is filled only on
  // this thread during drains.
  Watch(request, log);
  request.StartDownload();
  DrainUntilExecuted(log);
  ASSERT_FALSE(progress.empty());
  // Equal neighbours count as sorted: progress may repeat a value but must not fall.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(progress.back(), 1.0f);
  // The event with a value and the one without are raised equally often.
  EXPECT_EQ(log.progress, static_cast<int>(progress.size()));
}

// Requests here name a file relative to an application folder, or leave the name to be taken from
// the address. A name that is unusable or would leave the folder is refused, and the refusal
// arrives through the usual events.
TEST_F(FileDownloadRequestTest, DestinationInAnApplicationFolderStaysInsideIt) {
  const fs::path persistent = folder_ / "persistent";
  fs::create_directories(persistent);
  // The temporary folders are set before the application values are cached, so that the cached
  // paths point into them.
  Engine::Paths::Set({folder_ / "content", persistent, folder_ / "cache"});
  Hostix::Application::ResetForTests();
  Hostix::Application::CacheRuntimeValues();
  using Utility::TargetDirectory;
  struct Case {
    const char* name;
    std::function<std::unique_ptr<FileDownloadRequest>()> make;
    std::optional<fs::path> expected;  // nothing: refused before any transfer
  };
  // The query plays no part in the name: "/file?name=../x" is saved as "file". The path
  // "../escape.bin" would land beside the persistent folder, directly in the test's own folder.
  const std::vector<Case> cases = {
      {"named after the address",
       [&] {
         return std::make_unique<FileDownloadRequest>(server_.Url("/file?name=../x"),
                                                      TargetDirectory::PersistentDataPath);
       },
       persistent / "file"},
      {"relative path",
       [&] {
         return std::make_unique<FileDownloadRequest>(server_.Url("/file"), "sub/a.bin",
                                                      TargetDirectory::PersistentDataPath, 500);
       },
       persistent / "sub" / "a.bin"},
      {"address without a file name",
       [&] { return std::make_unique<FileDownloadRequest>(server_.Url("/a/.."), TargetDirectory::PersistentDataPath); },
       std::nullopt},
      {"relative path leaving the folder",
       [&] {
         return std::make_unique<FileDownloadRequest>(server_.Url("/file"), "../escape.bin",
                                                      TargetDirectory::PersistentDataPath);
       },
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Building a request with a refused destination does not fail by itself; the error shows only
    // after StartDownload.
    auto request = c.make();
    EventLog log;
    Watch(*request, log);
    request->StartDownload();
    DrainUntilExecuted(log);
    if (c.expected) {
      EXPECT_EQ(request->StatusCode(), FileDownloaderStatusCode::Success);
      EXPECT_EQ(fs::path(request->DestinationPath()), *c.expected);
      EXPECT_EQ(ReadFile(*c.expected), "hello world");
    } else {
      EXPECT_EQ(request->StatusCode(), FileDownloaderStatusCode::BadWebRequest);
      EXPECT_EQ(log.order, (std::vector<std::string>{"Failed", "Executed"}));
      // Looks at the very place where the relative path would have put the file.
      EXPECT_FALSE(fs::exists(folder_ / "escape.bin"));
    }
  }
  // Both settings are shared beyond this test and point into a folder that TearDown deletes, so
  // they are put back here.
  Hostix::Application::ResetForTests();
  Engine::Paths::Reset();
}

}  // namespace
}  // namespace Halvorn::Web
