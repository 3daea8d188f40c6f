#pragma once
// One HTTP request sent on a worker thread; the answer arrives as a WebResponse through the
// events Succeeded or Failed, then Executed, then the Send callback, either on the worker or
// through the main-thread queue. Failures never throw once sent, except a controlled header whose
// value does not parse. Destroying a request aborts it and waits for its worker; a handler may
// destroy its request (nothing runs on it afterwards), the Send callback may hold the last
// reference to it (the request dies when it lets the callback go), and events still queued for the
// main thread are dropped.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "framework/core/web/EventDispatch.h"
#include "framework/core/web/WebRequestPayload.h"
#include "framework/core/web/WebResponse.h"

namespace Halvorn::Web {

class WebRequest {
 public:
  using Callback = std::function<void()>;

  explicit WebRequest(std::string url);
  // `payload` must not be null.
  WebRequest(std::string url, std::shared_ptr<const IWebRequestPayload> payload);
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  const std::string& Url() const { return url_; }
  // Url followed by the payload's text when the payload is attached to the address.
  std::string FullUrl() const;
  const IWebRequestPayload& Payload() const { return *payload_; }

  const std::string& ContentType() const { return contentType_; }
  void SetContentType(std::string v) { contentType_ = std::move(v); }
  const std::string& Method() const { return method_; }
  void SetMethod(std::string v) { method_ = std::move(v); }
  // Milliseconds for the whole exchange: connecting, sending and reading the response.
  int Timeout() const { return timeout_; }
  void SetTimeout(int v) { timeout_ = v; }
  const std::optional<std::string>& Authorization() const { return authorization_; }
  void SetAuthorization(std::optional<std::string> v) { authorization_ = std::move(v); }
  bool AutomaticDecompression() const { return automaticDecompression_; }
  void SetAutomaticDecompression(bool v) { automaticDecompression_ = v; }
  // Follow redirects (default) or report the redirect response itself.
  bool AllowAutoRedirect() const { return allowAutoRedirect_; }
  void SetAllowAutoRedirect(bool v) { allowAutoRedirect_ = v; }
  // Largest body accepted; a longer answer fails the request instead of filling memory.
  std::size_t MaxResponseBytes() const { return maxResponseBytes_; }
  void SetMaxResponseBytes(std::size_t v) { maxResponseBytes_ = v; }
  bool DispatchEventsInMainThread() const { return dispatchEventsInMainThread_; }
  void SetDispatchEventsInMainThread(bool v) { dispatchEventsInMainThread_ = v; }

  static bool DispatchEventsToMainThreadByDefault();
  static void SetDispatchEventsToMainThreadByDefault(bool v);

  bool Sent() const { return sent_.load(); }
  bool HasResponse() const;
  // The result once finished; null before.
  const WebResponse* Response() const;

  // The last value set for a name (names compare without regard to case) wins.
  void SetRequestHeader(const std::string& name, std::string value);
  // The named header of the response; nothing before a response or when it lacks the header.
  std::optional<std::string> GetResponseHeader(const std::string& name) const;

  // Starts the request. Throws std::invalid_argument when a controlled header (Content-Length,
  // Date, If-Modified-Since, Keep-Alive) holds a value that does not parse. While a send is in
  // flight a second call only replaces the callback.
  void Send(Callback callback = nullptr);
  void Abort();

  Engine::Event<WebRequest> Succeeded;
  Engine::Event<WebRequest> Failed;
  Engine::Event<WebRequest> Executed;

 private:
  struct Prepared;
  void Run(std::shared_ptr<const Prepared> prepared);
  WebResponse Perform(const Prepared& prepared);
  // False when a handler destroyed the request.
  bool Finish(WebResponse response, bool toMainThread);

  std::string url_;
  std::shared_ptr<const IWebRequestPayload> payload_;
  std::string contentType_;
  std::string method_;
  int timeout_ = 10000;
  std::optional<std::string> authorization_;
  bool automaticDecompression_ = false;
  bool allowAutoRedirect_ = true;
  std::size_t maxResponseBytes_ = 64u * 1024u * 1024u;
  bool dispatchEventsInMainThread_;
  std::vector<std::pair<std::string, std::string>> requestHeaders_;

  std::atomic<bool> sent_{false};
  std::atomic<bool> inFlight_{false};
  std::atomic<bool> abort_{false};
  mutable std::mutex mutex_;  // guards what the worker writes: response, headers, callback
  std::optional<WebResponse> response_;
  std::vector<std::pair<std::string, std::string>> responseHeaders_;
  Callback callback_;
  std::thread worker_;
  detail::EventDispatch dispatch_;
};

}  // namespace Halvorn::Web
