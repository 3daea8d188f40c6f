/*
 * Tests calls between the game and native classes in both directions. Going out, a scripted class
 * answers under a name, static calls and Create look it up by that name, and the results are read
 * through typed getters that fall back to neutral values. Coming in, a NativeListener posts each
 * call to a message router, and the receiver's method runs only when the router delivers. Failures
 * going out are expected as one error each, and calls to a receiver that is gone as warnings.
 */
#include "engine/native/NativeClasses.h"

#include <gtest/gtest.h>

#include <span>
#include <thread>

#include "engine/native/NativeListener.h"
#include "engine/native/NativeMessageRouter.h"
#include "tests/support/CapturedDiagnostics.h"
#include "tests/support/ScriptedNativeClass.h"

namespace {

using Engine::NativeArguments;
using Engine::NativeClasses;
using Engine::NativeResult;
using Halvorn::Testing::ScriptedNativeClass;

constexpr const char* kAnalytics = "com.example.sdk.Analytics";

class NativeClassesTest : public testing::Test {
 protected:
  // NativeClasses is reached through static calls, so its state would outlast the test. This body
  // runs before analytics_ is destroyed.
  ~NativeClassesTest() override { NativeClasses::Reset(); }
  ScriptedNativeClass analytics_{kAnalytics};
};

TEST_F(NativeClassesTest, StaticCallsCarryEveryArgumentKind) {
  // An answer without a value lets the call succeed and give none; without it the method would be
  // unknown.
  analytics_.Answer("logEvent");
  auto listener =
      std::make_shared<Engine::NativeListener>("com.example.Listener", std::make_shared<Engine::NativeReceiver>());
  auto object = std::make_shared<Engine::NativeObject>("java.util.Locale");
  struct Case {
    const char* name;
    Engine::NativeArgument argument;
    std::string seen;
  };
  // `seen` is the text the scripted class records for an argument. The empty literal must arrive
  // as text and not turn into a bool, and 1 << 40 does not fit in 32 bits, so it would be damaged
  // by any narrower step on the way.
  const Case cases[] = {
      {"text", std::string("level_start"), "\"level_start\""},
      {"empty text", "", "\"\""},
      {"bool", true, "true"},
      {"integer", 42, "42"},
      {"large integer", std::int64_t{1} << 40, "1099511627776"},
      {"floating point", 0.5, "0.500000"},
      {"bundle", Engine::NativeBundle{{"level", std::int64_t{3}}, {"world", std::string("desert")}},
       "{level=3,world=\"desert\"}"},
      {"listener", listener, "listener(com.example.Listener)"},
      {"object", object, "object(java.util.Locale)"},
  };
  for (const auto& c : cases) NativeClasses::CallStatic(kAnalytics, "logEvent", {c.argument});
  const auto calls = analytics_.Calls();
  // Stops the test on a different count, as the loop below uses one index for both lists.
  ASSERT_EQ(calls.size(), std::size(cases));
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].arguments, std::vector<std::string>{cases[i].seen}) << cases[i].name;
  }
}

TEST_F(NativeClassesTest, CallsGiveTheirResultsAndNeutralValuesOtherwise) {
  analytics_.Answer("isReady", true);
  analytics_.Answer("getCount", 7);
  analytics_.Answer("getAppInstanceId", "abc-123");
  analytics_.Answer("setConsent");
  EXPECT_TRUE(NativeClasses::CallStatic(kAnalytics, "isReady").AsBool());
  EXPECT_EQ(NativeClasses::CallStatic(kAnalytics, "getCount").AsInteger(), 7);
  EXPECT_EQ(NativeClasses::CallStatic(kAnalytics, "getAppInstanceId").AsText(), "abc-123");
  // None is a result of its own, not an error, and still reads as false or empty text, so callers
  // need not test for it first.
  const NativeResult none = NativeClasses::CallStatic(kAnalytics, "setConsent", {false});
  EXPECT_TRUE(none.IsNone());
  EXPECT_FALSE(none.AsBool());
  EXPECT_EQ(none.AsText(), "");
  // Asking for another kind than the call gives reads as the neutral value.
  EXPECT_EQ(NativeClasses::CallStatic(kAnalytics, "getAppInstanceId").AsInteger(), 0);
}

TEST_F(NativeClassesTest, UnknownClassesAndMethodsGiveNoneAndOneErrorNamingThem) {
  // The exception must end inside CallStatic: the game gets none, and the exception's text goes
  // into the error.
  analytics_.Answer("failing",
                    [](const NativeArguments&) -> NativeResult { throw std::runtime_error("native crash"); });
  struct Case {
    const char* name;
    std::function<NativeResult()> call;
    const char* named;
  };
  const Case cases[] = {
      {"unknown class", [] { return NativeClasses::CallStatic("com.example.Missing", "logEvent"); },
       "com.example.Missing"},
      {"unknown method", [] { return NativeClasses::CallStatic(kAnalytics, "noSuchMethod", {"x"}); }, "noSuchMethod"},
      {"throwing method", [] { return NativeClasses::CallStatic(kAnalytics, "failing"); }, "native crash"},
      {"instance of an unknown class", [] { return NativeResult(NativeClasses::Create("com.example.Missing")); },
       "com.example.Missing"},
      {"instance of a class without constructor", [] { return NativeResult(NativeClasses::Create(kAnalytics)); },
       kAnalytics},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each row, so that the count of one error belongs to that row alone.
    Halvorn::Testing::CapturedDiagnostics diagnostics;
    const NativeResult result = c.call();
    EXPECT_FALSE(result.AsBool());
    EXPECT_EQ(result.AsObject(), nullptr);
    EXPECT_EQ(diagnostics.Errors(), 1);
    EXPECT_TRUE(diagnostics.Contains(c.named));
  }
}

// The shape the remote configuration's class has: a static call hands out an instance, whose
// methods are then called.
TEST_F(NativeClassesTest, InstancesComeFromStaticCallsAndConstructors) {
  auto instance = std::make_shared<Engine::NativeObject>("com.example.RemoteConfig");
  int initializedWith = 0;
  instance->SetMethod("initialize", [&](const NativeArguments& a) {
    // The literal 3600 arrives as a 64-bit integer, so it has to be asked for as that type.
    initializedWith = static_cast<int>(*a.at(0).If<std::int64_t>());
    return NativeResult();
  });
  analytics_.Answer("getInstance", NativeResult(instance));
  analytics_.Class().SetConstructor([](const NativeArguments& a) {
    auto made = std::make_shared<Engine::NativeObject>(kAnalytics);
    // Copied into the method's lambda, because the object outlives the arguments it was made from.
    const std::string tag = *a.at(0).If<std::string>();
    made->SetMethod("tag", [tag](const NativeArguments&) { return NativeResult(tag); });
    return made;
  });

  auto got = NativeClasses::CallStatic(kAnalytics, "getInstance").AsObject();
  // Compares the pointers: the very same object must come back, not a copy, or the method set on
  // it above might not be there.
  ASSERT_EQ(got, instance);
  got->Call("initialize", {3600});
  EXPECT_EQ(initializedWith, 3600);

  auto made = NativeClasses::Create(kAnalytics, {"first"});
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Call("tag").AsText(), "first");
}

// Native code calls a listener on its own thread; the call reaches the game as a message posted
// to the main thread, delivered with the frame's other native messages.
class NativeListenerTest : public testing::Test {
 protected:
  // Handed to the listeners in place of the default router, so each test decides when delivery
  // happens. The listeners are locals of the tests and go before it.
  Engine::NativeMessageRouter router_;
  std::vector<std::string> received_;
  std::thread::id deliveredOn_;

  // The caller holds the only owning pointer, which lets a test end the receiver's life by
  // resetting it. The 3 matches the three arguments the lambda reads by index.
  std::shared_ptr<Engine::NativeReceiver> AdEventReceiver() {
    auto receiver = std::make_shared<Engine::NativeReceiver>();
    receiver->SetMethod("OnAdEventReceived", 3, [this](std::span<const std::string> a) {
      received_.push_back(a[0] + "/" + a[1] + "/" + a[2]);
      deliveredOn_ = std::this_thread::get_id();
    });
    return receiver;
  }
};

TEST_F(NativeListenerTest, CallsFromANativeThreadArriveAtTheNextDeliveryOnTheMainThread) {
  auto receiver = AdEventReceiver();
  auto listener = std::make_shared<Engine::NativeListener>("com.example.AdEventListener", receiver, router_);
  std::thread native([listener] { listener->Invoke("OnAdEventReceived", {"ad-1", "shown", "true"}); });
  // Joining first makes sure the message has been posted, so the empty list below means it is
  // waiting and not merely late.
  native.join();
  EXPECT_TRUE(received_.empty());  // not inside the native call
  EXPECT_EQ(router_.DeliverPosted(), 1u);
  EXPECT_EQ(received_, std::vector<std::string>{"ad-1/shown/true"});
  // The method runs on whichever thread calls DeliverPosted, here the test's own, not on the one
  // that invoked the listener.
  EXPECT_EQ(deliveredOn_, std::this_thread::get_id());
}

TEST_F(NativeListenerTest, CallsAfterTheOwnerIsGoneReachNothing) {
  auto receiver = AdEventReceiver();
  auto listener = std::make_shared<Engine::NativeListener>("com.example.AdEventListener", receiver, router_);
  listener->Invoke("OnAdEventReceived", {"ad-1", "shown", "true"});
  receiver.reset();  // the owner is destroyed; native code still holds the listener
  // One call was posted while the receiver lived and one after it was gone. Neither may reach it,
  // so what counts is whether the receiver lives at delivery, not at the call.
  listener->Invoke("OnAdEventReceived", {"ad-1", "hidden", "true"});
  // Created after both calls and still sees two warnings, so they come from the delivery. A late
  // native call is expected in normal running, hence no errors.
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  EXPECT_EQ(router_.DeliverPosted(), 0u);
  EXPECT_TRUE(received_.empty());
  EXPECT_EQ(diagnostics.Count(Engine::Severity::Warning), 2);
  EXPECT_EQ(diagnostics.Errors(), 0);
}

TEST_F(NativeListenerTest, EachListenerHasItsOwnReceiverName) {
  auto receiver = AdEventReceiver();
  Engine::NativeListener first("com.example.AdEventListener", receiver, router_);
  Engine::NativeListener second("com.example.AdEventListener", receiver, router_);
  // Interface, receiver and router are all the same here, so the name is the only thing that tells
  // the two listeners apart.
  EXPECT_NE(first.ReceiverName(), second.ReceiverName());
  EXPECT_EQ(first.InterfaceName(), "com.example.AdEventListener");
}

}  // namespace
