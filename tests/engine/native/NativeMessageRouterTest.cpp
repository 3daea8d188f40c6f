/*
 * Tests how a message addressed by receiver name and method name reaches a callback, and what
 * happens when it cannot. The tests register receivers with the fixture's router, send or post
 * messages, and compare what the callbacks recorded. Send and SendArguments call the method before
 * they return and report success as a bool; Post merely queues, and DeliverPosted runs the queue
 * later. The test holds the shared pointers, because registering a receiver does not keep it
 * alive.
 */
#include "engine/native/NativeMessageRouter.h"

#include <gtest/gtest.h>

#include <span>
#include <stdexcept>
#include <thread>

#include "tests/support/CapturedDiagnostics.h"

using Engine::NativeMessageRouter;
using Engine::NativeReceiver;

namespace {

// A receiver that records each call as "name.method(argument)".
std::shared_ptr<NativeReceiver> Recorder(const std::string& name, std::vector<std::string>& log) {
  auto receiver = std::make_shared<NativeReceiver>();
  for (const char* method : {"OnShown", "OnClosed"}) {
    // The closure copies the receiver's name and the method but refers to the log, so the log must
    // outlive every call to the receiver.
    receiver->SetMethod(
        method, [&log, name, method](const std::string& a) { log.push_back(name + "." + method + "(" + a + ")"); });
  }
  return receiver;
}

class NativeRouterTest : public ::testing::Test {
 protected:
  NativeMessageRouter router_;
  std::vector<std::string> log_;
};

}  // namespace

TEST_F(NativeRouterTest, DeliversToTheNamedReceiversMethod) {
  auto banner = Recorder("banner", log_);
  auto popup = Recorder("popup", log_);
  router_.Register("banner", banner);
  router_.Register("popup", popup);
  EXPECT_TRUE(router_.Send("popup", "OnClosed", "{\"ok\":true}"));
  EXPECT_TRUE(router_.Send("banner", "OnShown", ""));
  EXPECT_EQ(log_, (std::vector<std::string>{"popup.OnClosed({\"ok\":true})", "banner.OnShown()"}));
}

// Messages come from outside the program: one that reaches no method is dropped with a warning;
// a method that fails is an error of ours.
TEST_F(NativeRouterTest, UndeliverableMessagesAreReportedNotFatal) {
  auto receiver = Recorder("r", log_);
  receiver->SetMethod("Throws", [](const std::string&) { throw std::runtime_error("bad argument"); });
  receiver->SetMethod("Pair", 2, [&](std::span<const std::string> a) { log_.push_back(a[0] + a[1]); });
  router_.Register("r", receiver);
  struct Case {
    const char* name;
    const char* method;
    std::vector<std::string> arguments;
    Engine::Severity reported;
  };
  // The first four fail before a method runs: an unknown name, an unknown method, one argument
  // where Pair wants two, two where OnShown wants one. The last runs and throws.
  const Case cases[] = {
      {"nobody", "OnShown", {"x"}, Engine::Severity::Warning}, {"r", "Missing", {"x"}, Engine::Severity::Warning},
      {"r", "Pair", {"x"}, Engine::Severity::Warning},         {"r", "OnShown", {"x", "y"}, Engine::Severity::Warning},
      {"r", "Throws", {"x"}, Engine::Severity::Error},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "." + c.method + " with " + std::to_string(c.arguments.size()));
    Halvorn::Testing::CapturedDiagnostics diagnostics;
    EXPECT_FALSE(router_.SendArguments(c.name, c.method, c.arguments));
    ASSERT_EQ(diagnostics.Entries().size(), 1u);
    EXPECT_EQ(diagnostics.Entries()[0].severity, c.reported);
    EXPECT_TRUE(diagnostics.Contains(c.method));
  }
  EXPECT_TRUE(log_.empty());
}

TEST_F(NativeRouterTest, TextsReachTheMethodAsTheyAre) {
  std::vector<std::string> got;
  auto receiver = std::make_shared<NativeReceiver>();
  receiver->SetMethod("Event", 3, [&](std::span<const std::string> a) { got.assign(a.begin(), a.end()); });
  router_.Register("r", receiver);
  // The length 10 is given because a constructor that looks for the terminator would stop at the
  // embedded nul and keep 3 characters.
  const std::vector<std::string> hostile = {"%s%n%x", "$(rm -rf /); `id`", std::string("nul\0inside", 10)};
  EXPECT_TRUE(router_.SendArguments("r", "Event", hostile));
  EXPECT_EQ(got, hostile);
}

TEST_F(NativeRouterTest, ReceiversLiveAsLongAsTheirOwnersKeepThem) {
  auto first = Recorder("first", log_);
  auto second = Recorder("second", log_);
  router_.Register("proxy", first);
  // Both receivers share a name. While the first lives it gets the message; once its last owner
  // lets go, the next send falls to the second.
  router_.Register("proxy", second);
  router_.Send("proxy", "OnShown", "1");
  first.reset();
  router_.Send("proxy", "OnShown", "2");
  EXPECT_TRUE(router_.Unregister("proxy", *second));
  EXPECT_FALSE(router_.Unregister("proxy", *second));
  EXPECT_FALSE(router_.HasReceiver("proxy"));
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  EXPECT_FALSE(router_.Send("proxy", "OnShown", "3"));
  EXPECT_EQ(log_, (std::vector<std::string>{"first.OnShown(1)", "second.OnShown(2)"}));
}

TEST_F(NativeRouterTest, AMethodMayDropItsOwnReceiver) {
  auto receiver = std::make_shared<NativeReceiver>();
  // The closure refers to the test's pointer instead of holding a copy, which would make the
  // receiver own itself. After the reset the body still reads its captures, so the router has to
  // hold the receiver until the call returns.
  receiver->SetMethod("Close", [&](const std::string& a) {
    receiver.reset();
    log_.push_back("closed " + a);
  });
  router_.Register("r", receiver);
  EXPECT_TRUE(router_.Send("r", "Close", "now"));
  EXPECT_EQ(log_, (std::vector<std::string>{"closed now"}));
  EXPECT_FALSE(router_.HasReceiver("r"));
}

TEST_F(NativeRouterTest, PostedMessagesArriveInOrderAtTheNextDelivery) {
  auto receiver = Recorder("r", log_);
  // Posts while the queue is being delivered. The new message waits for the next DeliverPosted, so
  // a method that posts to itself cannot keep one delivery going forever.
  receiver->SetMethod("Again", [&](const std::string& a) { router_.Post("r", "OnShown", "after " + a); });
  router_.Register("r", receiver);
  std::thread native([&] {
    router_.Post("r", "OnShown", "1");
    router_.Post("r", "Again", "2");
    router_.Post("r", "OnClosed", "3");
  });
  native.join();
  EXPECT_TRUE(log_.empty());  // nothing runs on the posting thread
  EXPECT_EQ(router_.DeliverPosted(), 3u);
  EXPECT_EQ(log_, (std::vector<std::string>{"r.OnShown(1)", "r.OnClosed(3)"}));
  EXPECT_EQ(router_.DeliverPosted(), 1u);
  EXPECT_EQ(log_.back(), "r.OnShown(after 2)");
}
