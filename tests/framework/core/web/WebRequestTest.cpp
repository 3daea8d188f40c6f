/*
 * Runs web requests against a local HTTP server and checks what a caller sees: the response
 * fields, the method and headers sent, and the order of events, which is Succeeded or Failed, then
 * Executed, then the callback given to Send. Tests that wait for the worker block on a promise set
 * in that callback, because it comes last. The dispatch test instead makes its own thread the main
 * one and drains the event queue by hand.
 */
#include <gtest/gtest.h>

#include <future>
#include <stdexcept>

#include "framework/core/threads/ThreadUtility.h"
#include "framework/core/web/RequestHeaders.h"
#include "framework/core/web/WebRequest.h"
#include "tests/support/LocalHttpServer.h"

namespace Halvorn::Web {
namespace {

using Utility::ThreadUtility;

// A body with its own content type, as an object's JSON would be sent.
class BodyPayload : public IWebRequestPayload {
 public:
  BodyPayload(std::string contentType, const std::string& body)
      : contentType_(std::move(contentType)), body_(std::vector<std::uint8_t>(body.begin(), body.end())) {}
  // Returned by reference, so the empty text has to be a member rather than a temporary.
  const std::string& Payload() const override { return empty_; }
  const std::string& ContentType() const override { return contentType_; }
  const std::string& DefaultMethod() const override { return method_; }
  bool AttachToUri() const override { return false; }
  const std::optional<std::vector<std::uint8_t>>& BinaryData() const override { return body_; }

 private:
  std::string empty_;
  std::string contentType_;
  std::string method_ = "POST";
  std::optional<std::vector<std::uint8_t>> body_;
};

class WebRequestTest : public ::testing::Test {
 protected:
  // The main-thread identity and its queue are shared by the whole process, so they are reset on
  // both sides of each test.
  void SetUp() override { ThreadUtility::ResetForTests(); }
  void TearDown() override { ThreadUtility::ResetForTests(); }

  // Sends on the worker (no main-thread dispatch) and returns the order of what ran.
  static std::vector<std::string> SendAndWait(WebRequest& request) {
    // The handlers refer to these locals, which works because the callback runs last; set_value
    // also makes the finished list visible to the waiting thread, so no lock is needed. Pass each
    // request here once, since the handlers stay attached after the locals are gone. With
    // main-thread dispatch on, the wait would not end, as nothing here drains the queue.
    std::vector<std::string> order;
    std::promise<void> done;
    request.Succeeded += [&] { order.push_back("Succeeded"); };
    request.Failed += [&] { order.push_back("Failed"); };
    request.Executed += [&] { order.push_back("Executed"); };
    request.Send([&] {
      order.push_back("callback");
      done.set_value();
    });
    done.get_future().wait();
    return order;
  }

  Testing::LocalHttpServer server_;
};

TEST_F(WebRequestTest, ReportsEachServerAnswerWithItsCodeAndBody) {
  struct Case {
    const char* path;
    bool followRedirects;
    bool success;
    int code;
    std::optional<std::string> text;
  };
  // The same redirect is tried both ways: followed, it ends as the 200 of its target; not
  // followed, the 302 itself is the answer and counts as a failure. A missing text means the body
  // is not compared, not that it must be absent.
  const std::vector<Case> cases = {
      {"/file", true, true, 200, "hello world"},
      {"/missing", true, false, 404, "not here"},
      {"/busy", true, false, 503, "busy"},
      {"/redirect", true, true, 200, "hello world"},
      {"/redirect", false, false, 302, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    WebRequest request(server_.Url(c.path));
    request.SetAllowAutoRedirect(c.followRedirects);
    const auto order = SendAndWait(request);
    EXPECT_EQ(order, (std::vector<std::string>{c.success ? "Succeeded" : "Failed", "Executed", "callback"}));
    ASSERT_TRUE(request.HasResponse());
    const WebResponse& response = *request.Response();
    EXPECT_EQ(response.success, c.success);
    EXPECT_EQ(response.code, c.code);
    if (c.text) {
      EXPECT_EQ(response.Text(), c.text);
    }
    EXPECT_EQ(response.message.has_value(), !c.success);
  }
}

TEST_F(WebRequestTest, NetworkFailuresHaveNoCodeAndAMessage) {
  // The inner server lives just long enough to supply a port number; once it is destroyed,
  // connecting to that port is refused.
  int closedPort = 0;
  {
    Testing::LocalHttpServer gone;
    closedPort = gone.Port();
  }
  struct Case {
    std::string name;
    std::string url;
    int timeout;
    std::size_t maxBytes;
  };
  // Each row fails for its own reason: the stalled body runs into the short timeout of 300, and
  // the 11 bytes of "hello world" exceed a limit of 4. The other rows keep a long timeout so that
  // it does not decide the result.
  const std::vector<Case> cases = {
      {"refused", "http://127.0.0.1:" + std::to_string(closedPort) + "/file", 10000, 1024},
      {"stalled body", server_.Url("/stall"), 300, 1024},
      {"body over the limit", server_.Url("/file"), 10000, 4},
      {"not http", "file:///etc/hostname", 10000, 1024},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WebRequest request(c.url);
    request.SetTimeout(c.timeout);
    request.SetMaxResponseBytes(c.maxBytes);
    EXPECT_EQ(SendAndWait(request), (std::vector<std::string>{"Failed", "Executed", "callback"}));
    const WebResponse& response = *request.Response();
    EXPECT_FALSE(response.success);
    // The code is 0 even for the body over the limit, although the same path gives 200 under a
    // larger one; the part already read is not handed out as text either.
    EXPECT_EQ(response.code, 0);
    EXPECT_FALSE(response.Text().has_value());
    ASSERT_TRUE(response.message.has_value());
    EXPECT_FALSE(response.message->empty());
  }
}

TEST_F(WebRequestTest, SendsPayloadHeadersAndAuthorization) {
  auto payload = std::make_shared<BodyPayload>("application/json", R"({"a":1})");
  WebRequest request(server_.Url("/echo"), payload);
  // Header names match regardless of case, so "second" replaces "first" and the echo shows one
  // X-Custom line. SetAuthorization likewise wins over the Authorization header set here.
  request.SetRequestHeader("X-Custom", "first");
  request.SetRequestHeader("x-custom", "second");
  request.SetRequestHeader("Authorization", "Basic custom");
  request.SetRequestHeader("User-Agent", "halvorn-test");
  // Not sent under its own name: a false value reaches the server as "Connection: close".
  request.SetRequestHeader("Keep-Alive", "False");
  request.SetAuthorization("Bearer token");
  SendAndWait(request);
  ASSERT_TRUE(request.Response()->success);
  EXPECT_EQ(request.Response()->Text(),
            "POST\nContent-Type: application/json\nAuthorization: Bearer token\nX-Custom: second\n"
            "User-Agent: halvorn-test\nConnection: close\nbody {\"a\":1}");
  EXPECT_EQ(request.GetResponseHeader("content-type"), "text/plain");
  EXPECT_FALSE(request.GetResponseHeader("X-Missing").has_value());
}

TEST_F(WebRequestTest, MethodAndContentTypeCanBeReplaced) {
  // This payload defaults to GET and travels in the address, so after the switch to PUT the server
  // still sees q as a parameter and the body stays empty.
  auto payload = std::make_shared<UrlEncodedPayload>(UrlEncodedPayload::CreateFromDictionary({{"q", "a b"}}));
  WebRequest request(server_.Url("/echo"), payload);
  request.SetMethod("PUT");
  request.SetRequestHeader("Content-Type", "text/csv");
  request.SetRequestHeader("Date", "Sun, 06 Nov 1994 08:49:37 GMT");
  SendAndWait(request);
  EXPECT_EQ(request.Response()->Text(),
            "PUT\nparam q=a b\nContent-Type: text/csv\nDate: Sun, 06 Nov 1994 08:49:37 GMT\nbody ");
}

TEST_F(WebRequestTest, ControlledHeaderThatDoesNotParseIsAnErrorToTheCaller) {
  // Send checks headers on the calling thread and throws before any event is raised. Line breaks
  // are refused in names and values, because "a\r\nX-Evil: 1" would otherwise go out as two
  // headers.
  const std::vector<std::pair<std::string, std::string>> bad = {
      {"Content-Length", "12a"}, {"Content-Length", "-1"},       {"Date", "yesterday"}, {"If-Modified-Since", ""},
      {"Keep-Alive", "maybe"},   {"X-Custom", "a\r\nX-Evil: 1"}, {"Bad\nName", "v"},
  };
  for (const auto& [name, value] : bad) {
    SCOPED_TRACE(name + "=" + value);
    WebRequest request(server_.Url("/file"));
    request.SetRequestHeader(name, value);
    bool raised = false;
    request.Executed += [&] { raised = true; };
    EXPECT_THROW(request.Send(), std::invalid_argument);
    EXPECT_FALSE(raised);
  }
  EXPECT_NO_THROW(PrepareHeaders({{"Content-Length", "42"}, {"Keep-Alive", "true"}}, "", std::nullopt));
}

TEST_F(WebRequestTest, MainThreadDispatchRunsNothingBeforeTheDrain) {
  ThreadUtility::SetMainThreadId();
  WebRequest request(server_.Url("/missing"));
  request.SetDispatchEventsInMainThread(true);
  std::vector<std::string> order;
  std::atomic<bool> draining{false};
  std::atomic<int> outsideDrain{0};
  // Counts any event that runs outside a drain or on another thread. The flag alone would miss a
  // worker raising an event while the drain is under way, hence the thread check as well.
  auto note = [&](const char* what) {
    if (!draining.load() || !ThreadUtility::IsMainThread()) ++outsideDrain;
    order.push_back(what);
  };
  request.Failed += [&] { note("Failed"); };
  request.Executed += [&] { note("Executed"); };
  request.Send([&] { note("callback"); });
  // Bounded only so that a broken build cannot hang.
  for (int i = 0; i < 10000 && order.size() < 3; ++i) {
    draining = true;
    ThreadUtility::InvokeAwaitingCallbacks();
    draining = false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Failed", "Executed", "callback"}));
  EXPECT_EQ(outsideDrain.load(), 0);
  EXPECT_EQ(request.Response()->code, 404);
}

TEST_F(WebRequestTest, AbortEndsARequestInFlight) {
  // Abort has to hit a transfer that is already running, so the test first waits until the server
  // has sent at least one byte of the drip.
  WebRequest request(server_.Url("/drip"));
  std::promise<void> done;
  request.Send([&] { done.set_value(); });
  // Bounded only so that a broken build cannot hang.
  for (int i = 0; i < 30000 && server_.DripBytesSent() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_GT(server_.DripBytesSent(), 0u) << "the transfer never began";
  request.Abort();
  done.get_future().wait();
  // The drip never ends by itself, so the request ending at all is the abort's doing.
  EXPECT_FALSE(request.Response()->success);
}

}  // namespace
}  // namespace Halvorn::Web
