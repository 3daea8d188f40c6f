#pragma once
// Downloads one address into one file on a thread of its own, reporting progress per received
// chunk and one outcome at the end. Timeout bounds connecting and every stretch without data.
// Only 2xx answers are written; any other status ends the transfer as an error.

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace Halvorn::Web {

class CoreWebClient {
 public:
  struct Outcome {
    bool cancelled = false;
    bool timedOut = false;
    int fileError = 0;                       // errno of a failed file write, 0 when none
    std::optional<std::string> error;        // the failure's message; nothing on success
    std::optional<std::string> contentType;  // the response's Content-Type as received, if any
  };
  using ProgressHandler = std::function<void(int percentage)>;
  using CompletionHandler = std::function<void(const Outcome&)>;

  CoreWebClient() = default;
  ~CoreWebClient();  // cancels a running download and waits for its thread
  CoreWebClient(const CoreWebClient&) = delete;
  CoreWebClient& operator=(const CoreWebClient&) = delete;

  // Milliseconds; a value below 1 is ignored.
  int Timeout() const { return timeout_.load(); }
  void SetTimeout(int milliseconds);
  bool AllowAutoRedirect() const { return allowAutoRedirect_.load(); }
  void SetAllowAutoRedirect(bool v) { allowAutoRedirect_.store(v); }
  // HTTP status of the last response received (also an error response); 400 when there is none.
  int StatusCode() const;
  bool IsBusy() const { return busy_.load(); }

  // Creates the file at `path` (it must not exist) and downloads into it. False while busy;
  // throws std::system_error when no thread can be started.
  bool DownloadFileAsync(std::string url, std::string path, ProgressHandler onProgress, CompletionHandler onCompleted);
  // The outcome then reports cancelled, unless the download finished first.
  void CancelAsync() { cancel_.store(true); }

 private:
  void Run(const std::string& url, const std::string& path, const ProgressHandler& onProgress,
           const CompletionHandler& onCompleted);

  std::atomic<int> timeout_{60000};
  std::atomic<bool> allowAutoRedirect_{true};
  std::atomic<int> statusCode_{0};
  std::atomic<bool> busy_{false};
  std::atomic<bool> cancel_{false};
  std::thread thread_;
};

}  // namespace Halvorn::Web
