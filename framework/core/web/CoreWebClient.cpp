/*
 * Streams one HTTP response into a newly created file on a thread of the client's own.
 * DownloadFileAsync claims busy_, joins the thread of an earlier download and starts Run, which
 * creates the file and then blocks in libcurl. During that call WriteChunk and CheckCancel run on
 * the same thread and share one Transfer, while other threads steer the download through the
 * atomic members. Run then folds the libcurl result, file errors, HTTP status and cancel flag into
 * one Outcome for the completion handler.
 */
#include "framework/core/web/CoreWebClient.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "framework/core/web/Curl.h"

namespace Halvorn::Web {
namespace {

// Reaches both callbacks through libcurl's user pointer. Its pointers are borrowed: Run keeps
// their targets alive until curl_easy_perform returns. The plain fields need no lock because the
// callbacks run inside that call.
struct Transfer {
  CURL* handle = nullptr;
  std::FILE* file = nullptr;
  const std::atomic<bool>* cancel = nullptr;
  const CoreWebClient::ProgressHandler* onProgress = nullptr;
  curl_off_t received = 0;
  bool rejectedStatus = false;
  int fileError = 0;
};

bool IsSuccessStatus(long code) { return code >= 200 && code <= 299; }

size_t WriteChunk(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  if (t->cancel->load()) return 0;
  if (!IsSuccessStatus(detail::ResponseCode(t->handle))) {
    t->rejectedStatus = true;  // an error page is not the file
    return 0;
  }
  if (std::fwrite(data, 1, bytes, t->file) != bytes) {
    t->fileError = errno;
    return 0;
  }
  t->received += static_cast<curl_off_t>(bytes);
  curl_off_t total = -1;
  curl_easy_getinfo(t->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
  // Multiplied before dividing, since integer division would otherwise give 0 until the end: 512
  // of 2048 bytes gives 25. With no known length the percentage stays 0, but the handler is still
  // called.
  const int percentage = total > 0 ? static_cast<int>(t->received * 100 / total) : 0;
  if (*t->onProgress) (*t->onProgress)(percentage);
  return bytes;
}

// Lets a cancel take effect while no data arrives and WriteChunk is not called; a nonzero return
// makes libcurl abort.
int CheckCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->cancel->load() ? 1 : 0;
}

std::string StatusError(long code) { return "The remote server returned an error: (" + std::to_string(code) + ")."; }

}  // namespace

CoreWebClient::~CoreWebClient() {
  cancel_.store(true);
  if (thread_.joinable()) thread_.join();
}

void CoreWebClient::SetTimeout(int milliseconds) {
  if (milliseconds >= 1) timeout_.store(milliseconds);
}

int CoreWebClient::StatusCode() const {
  const int code = statusCode_.load();
  return code > 0 ? code : 400;
}

bool CoreWebClient::DownloadFileAsync(std::string url, std::string path, ProgressHandler onProgress,
                                      CompletionHandler onCompleted) {
  if (busy_.exchange(true)) return false;
  // The previous thread stays joinable after it ends, and assigning over a joinable std::thread
  // would terminate the program.
  if (thread_.joinable()) thread_.join();
  cancel_.store(false);
  statusCode_.store(0);
  try {
    thread_ = std::thread([this, url = std::move(url), path = std::move(path), onProgress = std::move(onProgress),
                           onCompleted = std::move(onCompleted)] { Run(url, path, onProgress, onCompleted); });
  } catch (...) {
    busy_.store(false);
    throw;
  }
  return true;
}

void CoreWebClient::Run(const std::string& url, const std::string& path, const ProgressHandler& onProgress,
                        const CompletionHandler& onCompleted) {
  Outcome outcome;
  char errorBuffer[CURL_ERROR_SIZE];
  detail::CurlEasy handle = detail::NewCurlEasy(allowAutoRedirect_.load(), errorBuffer);
  // "x": never open a file that already exists, so a name clash cannot clobber another file.
  std::FILE* file = handle ? std::fopen(path.c_str(), "wbx") : nullptr;
  if (!handle) {
    outcome.error = "The HTTP client could not be started.";
  } else if (!file) {
    outcome.fileError = errno;
    outcome.error = std::strerror(outcome.fileError);
  } else {
    CURL* h = handle.get();
    Transfer transfer{h, file, &cancel_, &onProgress};
    const int timeout = timeout_.load();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout));
    // Stalled for the whole time-out: fewer than one byte per second over that many seconds.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Rounded up to whole seconds: 1500 ms gives 2 and 1 ms gives 1, since 0 would switch the
    // check off.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>((timeout + 999) / 1000));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, WriteChunk);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, CheckCancel);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    const CURLcode result = curl_easy_perform(h);
    const long code = detail::ResponseCode(h);
    statusCode_.store(static_cast<int>(code));
    const char* contentType = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
      outcome.contentType = contentType;
    // Closing flushes buffered data, so a full disk may show only here; an earlier failure keeps
    // its own cause.
    if (std::fclose(file) != 0 && transfer.fileError == 0 && result == CURLE_OK) transfer.fileError = errno;
    // A cancel that arrives after the transfer completed leaves CURLE_OK, and the download is then
    // not reported as cancelled.
    if (cancel_.load() && result != CURLE_OK) {
      outcome.cancelled = true;
    } else if (transfer.fileError != 0) {
      outcome.fileError = transfer.fileError;
      outcome.error = std::strerror(transfer.fileError);
    } else if (transfer.rejectedStatus || (result == CURLE_OK && !IsSuccessStatus(code))) {
      // An error response without a body can end with CURLE_OK and no rejected chunk, hence the
      // second status check.
      outcome.error = StatusError(code);
    } else if (result == CURLE_OPERATION_TIMEDOUT) {
      outcome.timedOut = true;
      outcome.error = detail::CurlErrorText(result, errorBuffer);
    } else if (result != CURLE_OK) {
      outcome.error = detail::CurlErrorText(result, errorBuffer);
    }
  }
  busy_.store(false);
  if (onCompleted) onCompleted(outcome);
}

}  // namespace Halvorn::Web
