/*
 * Runs an HTTP exchange with libcurl on a worker thread and reports the outcome. Send copies the
 * settings into a Prepared, starts the worker and returns; Run calls Perform for the blocking
 * transfer and hands its result to Finish, which stores it and delivers the events and the
 * callback. The worker and the callers share the response, its headers and the callback under
 * mutex_, and the atomic flags without it. Once Finish returns false the request no longer exists,
 * so its members must not be touched.
 */
#include "framework/core/web/WebRequest.h"

#include <memory>
#include <stdexcept>
#include <system_error>

#include "framework/core/logging/Log.h"
#include "framework/core/web/Curl.h"
#include "framework/core/web/RequestHeaders.h"

namespace Halvorn::Web {
namespace {

// Read once by each constructor, so a change affects only requests created later.
std::atomic<bool> dispatchToMainThreadByDefault{false};

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// State the libcurl callbacks share during one transfer; it lives on Perform's stack.
struct Transfer {
  std::string body;
  std::size_t maxBytes = 0;
  bool overflow = false;
  HeaderList headers;
  const std::atomic<bool>* abort = nullptr;
};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// Returning fewer bytes than were offered makes libcurl stop with a write error. With maxBytes 10
// and 8 bytes held, a chunk of 2 is taken and a chunk of 3 ends the transfer. Decompressed data
// arrives here already expanded, so the limit applies to the expanded size.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  if (transfer->body.size() + bytes > transfer->maxBytes) {
    transfer->overflow = true;
    return 0;
  }
  transfer->body.append(data, bytes);
  return bytes;
}

size_t ReadHeader(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::string_view line(data, size * count);
  // A status line starts another response (after a redirect or an interim answer): only the
  // last response's headers count.
  if (line.starts_with("HTTP/")) {
    transfer->headers.clear();
  } else if (const size_t colon = line.find(':'); colon != std::string_view::npos) {
    // Splits at the first colon, so a value such as an address may contain more of them. The blank
    // line that ends the headers has none and is ignored.
    transfer->headers.emplace_back(std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1))));
  }
  return size * count;
}

// A nonzero result makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK.
int CheckAbort(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->abort->load() ? 1 : 0;
}

// The colon must follow the name directly, so "Expect" does not match a longer name that begins
// with it.
bool HasHeaderLine(const std::vector<std::string>& lines, std::string_view name) {
  for (const auto& line : lines)
    if (line.size() > name.size() && line[name.size()] == ':' && HeaderNamesEqual(line.substr(0, name.size()), name))
      return true;
  return false;
}

}  // namespace

// A snapshot for one send: setters called while it is in flight take effect with the next one, and
// the worker needs no lock to read it.
struct WebRequest::Prepared {
  std::string url;
  std::string method;
  PreparedHeaders headers;
  std::optional<std::vector<std::uint8_t>> body;
  int timeout = 0;
  bool decompress = false;
  bool followRedirects = true;
  std::size_t maxBytes = 0;
  bool toMainThread = false;
};

WebRequest::WebRequest(std::string url) : WebRequest(std::move(url), std::make_shared<UrlEncodedPayload>()) {}

WebRequest::WebRequest(std::string url, std::shared_ptr<const IWebRequestPayload> payload)
    : url_(std::move(url)),
      payload_(std::move(payload)),
      dispatchEventsInMainThread_(dispatchToMainThreadByDefault.load()) {
  if (!payload_) throw std::invalid_argument("A web request needs a payload");
  contentType_ = payload_->ContentType();
  method_ = payload_->DefaultMethod();
}

// Aborting first keeps the join short. A handler may run this on the worker itself, and a thread
// cannot join itself, so it is detached instead.
WebRequest::~WebRequest() {
  Abort();
  if (!worker_.joinable()) return;
  if (worker_.get_id() == std::this_thread::get_id())
    worker_.detach();
  else
    worker_.join();
}

bool WebRequest::DispatchEventsToMainThreadByDefault() { return dispatchToMainThreadByDefault.load(); }
void WebRequest::SetDispatchEventsToMainThreadByDefault(bool v) { dispatchToMainThreadByDefault.store(v); }

std::string WebRequest::FullUrl() const { return payload_->AttachToUri() ? url_ + payload_->Payload() : url_; }

bool WebRequest::HasResponse() const {
  std::lock_guard lock(mutex_);
  return response_.has_value();
}

// The pointer leads into response_, so it is valid only until the next Send clears that or the
// request is destroyed.
const WebResponse* WebRequest::Response() const {
  std::lock_guard lock(mutex_);
  return response_ ? &*response_ : nullptr;
}

void WebRequest::SetRequestHeader(const std::string& name, std::string value) {
  for (auto& [existing, v] : requestHeaders_) {
    if (HeaderNamesEqual(existing, name)) {
      v = std::move(value);
      return;
    }
  }
  requestHeaders_.emplace_back(name, std::move(value));
}

std::optional<std::string> WebRequest::GetResponseHeader(const std::string& name) const {
  std::lock_guard lock(mutex_);
  if (!response_) return std::nullopt;
  std::optional<std::string> value;
  for (const auto& [n, v] : responseHeaders_) {
    if (!HeaderNamesEqual(n, name)) continue;
    // Repeated headers are joined in order of arrival: "a" and "b" give "a, b".
    value = value ? *value + ", " + v : v;
  }
  return value;
}

void WebRequest::Send(Callback callback) {
  sent_.store(true);
  {
    std::lock_guard lock(mutex_);
    callback_ = std::move(callback);
  }
  if (inFlight_.load()) {
    Log::Warning("The web request to " + url_ + " is already in flight; only its callback was replaced.");
    return;
  }
  auto prepared = std::make_shared<Prepared>();
  // Throws on a bad header before inFlight_ is set and before the previous response is cleared, so
  // the caller can correct the header and send again.
  prepared->headers = PrepareHeaders(requestHeaders_, contentType_, authorization_);
  prepared->url = FullUrl();
  prepared->method = method_;
  prepared->body = payload_->BinaryData();
  prepared->timeout = timeout_;
  prepared->decompress = automaticDecompression_;
  prepared->followRedirects = allowAutoRedirect_;
  prepared->maxBytes = maxResponseBytes_;
  prepared->toMainThread = dispatchEventsInMainThread_;

  // The previous worker has finished its work but is still joinable, and assigning to a joinable
  // std::thread would terminate the program.
  if (worker_.joinable()) worker_.join();
  {
    std::lock_guard lock(mutex_);
    response_.reset();
    responseHeaders_.clear();
  }
  // Cleared only after the old worker is joined; an Abort made before this point does not stop the
  // new send.
  abort_.store(false);
  inFlight_.store(true);
  try {
    // A handler on the worker may destroy this request, whose destructor reads worker_: the worker
    // waits at the gate until the assignment below is complete.
    auto gate = std::make_shared<std::mutex>();
    std::unique_lock hold(*gate);
    worker_ = std::thread([this, prepared, gate] {
      { std::lock_guard wait(*gate); }
      Run(prepared);
    });
  } catch (const std::system_error& e) {
    WebResponse response;
    response.message = std::string("Could not start the request: ") + e.what();
    if (Finish(std::move(response), prepared->toMainThread)) inFlight_.store(false);
  }
}

// Only raises a flag; the worker sees it at the next CheckAbort, and the request then ends through
// the usual failure path.
void WebRequest::Abort() { abort_.store(true); }

// An exception leaving a thread's function would terminate the program, so each one becomes a
// failed response with code 0 and still reaches Finish.
void WebRequest::Run(std::shared_ptr<const Prepared> prepared) {
  WebResponse response;
  try {
    response = Perform(*prepared);
  } catch (const std::exception& e) {
    Log::Error("Unhandled exception with request (std::exception)\n" + std::string(e.what()));
    response = WebResponse();
    response.message = e.what();
  } catch (...) {
    Log::Error("Unhandled exception with request (unknown)\nunknown exception");
    response = WebResponse();
  }
  if (Finish(std::move(response), prepared->toMainThread)) inFlight_.store(false);
}

WebResponse WebRequest::Perform(const Prepared& prepared) {
  // Declared before the handle that writes to it, so that it outlives the handle.
  char errorBuffer[CURL_ERROR_SIZE];
  detail::CurlEasy handle = detail::NewCurlEasy(prepared.followRedirects, errorBuffer);
  WebResponse failed;
  if (!handle) {
    failed.message = "The HTTP client could not be started.";
    return failed;
  }
  CURL* h = handle.get();
  Transfer transfer;
  transfer.maxBytes = prepared.maxBytes;
  transfer.abort = &abort_;

  detail::CurlList headers;
  if (!prepared.headers.contentType.empty())
    detail::AppendHeader(headers, "Content-Type: " + prepared.headers.contentType);
  // libcurl would otherwise wait for "100 Continue" before sending larger bodies.
  if (!HasHeaderLine(prepared.headers.lines, "Expect")) detail::AppendHeader(headers, "Expect:");
  for (const auto& line : prepared.headers.lines) detail::AppendHeader(headers, line);

  curl_easy_setopt(h, CURLOPT_URL, prepared.url.c_str());
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  // Zero means no time limit to libcurl, and negative values are mapped to it.
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(prepared.timeout > 0 ? prepared.timeout : 0));
  if (prepared.decompress) curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
  if (prepared.method == "HEAD") {
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
  } else if (prepared.body || prepared.method != "GET") {
    // Without a body the length is still sent (as 0), so that the server does not wait for one.
    static const char kNoBody[] = "";
    const bool hasBody = prepared.body && !prepared.body->empty();
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(hasBody ? prepared.body->size() : 0));
    // libcurl keeps this pointer without copying, so the bytes must stay in prepared until the
    // transfer ends. Setting it also selects POST, which is why other methods, even GET with a
    // body, are named separately below.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, hasBody ? reinterpret_cast<const char*>(prepared.body->data()) : kNoBody);
    if (prepared.method != "POST") curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, prepared.method.c_str());
  }
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, ReadHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, CheckAbort);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
  // Without this libcurl never calls CheckAbort, and Abort would have no effect on a running
  // transfer.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);

  const CURLcode result = curl_easy_perform(h);
  {
    std::lock_guard lock(mutex_);
    // Stored even when the transfer failed; GetResponseHeader still returns nothing until Finish
    // sets response_.
    responseHeaders_ = std::move(transfer.headers);
  }
  if (result != CURLE_OK) {
    // Checked first because libcurl reports only a general write error when WriteBody refuses
    // data.
    if (transfer.overflow) {
      failed.message = "The response body is larger than the limit of " + std::to_string(prepared.maxBytes) + " bytes.";
    } else if (result == CURLE_ABORTED_BY_CALLBACK) {
      failed.message = "The request was aborted.";
    } else {
      failed.message = detail::CurlErrorText(result, errorBuffer);
    }
    return failed;
  }
  WebResponse response(transfer.body.empty() ? std::nullopt : std::optional<std::string>(std::move(transfer.body)));
  response.code = static_cast<int>(detail::ResponseCode(h));
  // A status outside 200 to 299 fails the request but keeps its code and body: with redirects off,
  // a 302 ends here as a failure.
  response.success = response.code >= 200 && response.code <= 299;
  if (!response.success)
    response.message = "The remote server returned an error: (" + std::to_string(response.code) + ").";
  return response;
}

bool WebRequest::Finish(WebResponse response, bool toMainThread) {
  Callback callback;
  const bool success = response.success;
  {
    std::lock_guard lock(mutex_);
    response_ = std::move(response);
    // Taken out of the member so that it runs once and survives the request's destruction by a
    // handler.
    callback = std::exchange(callback_, nullptr);
  }
  // The response is already stored, so handlers can read it. Each step runs only if the one before
  // left the request alive.
  if (!dispatch_.Deliver(toMainThread, [this, success] { (success ? Succeeded : Failed).Raise(); })) return false;
  if (!dispatch_.Deliver(toMainThread, [this] { Executed.Raise(); })) return false;
  return !callback || dispatch_.Deliver(toMainThread, std::move(callback));
}

}  // namespace Halvorn::Web
