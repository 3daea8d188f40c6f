/*
 * Pins down how messages sent through Diagnostics reach subscribed listeners: with the right kind,
 * text and trace, when a listener disconnects, throws or logs in the middle of a delivery, and
 * while several threads report at once. A test subscribes a MessageLog, sends messages and then
 * reads back the copies the log kept. Each log is declared before the connection that feeds it, so
 * the connection is destroyed first. The stack trace tests at the end use no listeners: one looks
 * for a known caller in a live trace, the other feeds raw frame lines to the formatter.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Diagnostics.h"
#include "engine/core/Event.h"
#include "engine/core/StackTrace.h"
#include "engine/loop/MainLoop.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Clock.h"
#include "tests/support/CapturedDiagnostics.h"

namespace {

using Engine::Diagnostics;
using Engine::LogMessage;
using Engine::LogMessageKind;

struct Received {
  LogMessageKind kind;
  std::string text;
  std::string stackTrace;
};

// Keeps what one listener got, safe to fill from several threads.
class MessageLog {
 public:
  // The returned closure holds a bare pointer to this log, so the log must outlive the
  // subscription.
  Diagnostics::Listener Listener() {
    return [this](const LogMessage& m) {
      std::lock_guard lock(mutex_);
      received_.push_back({m.kind, std::string(m.text), std::string(m.stackTrace)});
    };
  }
  // Hands out a copy made under the lock, so the caller can walk it while other threads still
  // append.
  std::vector<Received> Messages() const {
    std::lock_guard lock(mutex_);
    return received_;
  }
  // Takes the lock through Messages(), so it must not be called with mutex_ held: std::mutex is
  // not recursive.
  std::size_t Count() const { return Messages().size(); }

 private:
  mutable std::mutex mutex_;
  std::vector<Received> received_;
};

class ThrowsInUpdate : public Engine::Component {
 public:
  void Update() override { throw std::runtime_error("wheel fell off"); }
};

// Listeners see the messages; the sink's output is kept out of the test's console.
class LogMessagesTest : public testing::Test {
 protected:
  Halvorn::Testing::CapturedDiagnostics sink_;
};

TEST_F(LogMessagesTest, ExceptionInUpdateReachesEveryListenerWithItsTrace) {
  MessageLog first;
  MessageLog second;
  Engine::ScopedConnection a = Diagnostics::AddListener(first.Listener());
  Engine::ScopedConnection b = Diagnostics::AddListener(second.Listener());

  Engine::SceneManager scenes;
  Engine::GameObject::Create("Car").AddComponent<ThrowsInUpdate>();
  Engine::ManualClock clock(Engine::SecondsToDuration(1.0 / 60.0));
  Engine::MainLoop loop(scenes, clock);
  loop.RunFrames(1);

  for (const MessageLog* log : {&first, &second}) {
    const auto messages = log->Messages();
    // One frame with one throwing component gives one message per listener; a second would mean
    // the exception was reported twice. ASSERT is needed because the next lines index the first
    // element.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, LogMessageKind::Exception);
    EXPECT_NE(messages[0].text.find("wheel fell off"), std::string::npos) << messages[0].text;
    EXPECT_FALSE(messages[0].stackTrace.empty());
  }
  // The sink gets it too, as an error.
  EXPECT_EQ(sink_.Errors(), 1);
  EXPECT_TRUE(sink_.Contains("wheel fell off"));
}

TEST_F(LogMessagesTest, EachSeverityArrivesWithItsKind) {
  MessageLog log;
  Engine::ScopedConnection c = Diagnostics::AddListener(log.Listener());
  Diagnostics::Info("i");
  Diagnostics::Warning("w");
  Diagnostics::Error("e");
  const auto messages = log.Messages();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].kind, LogMessageKind::Info);
  EXPECT_EQ(messages[1].kind, LogMessageKind::Warning);
  EXPECT_EQ(messages[2].kind, LogMessageKind::Error);
  // Plain messages carry no trace, unlike the exception in the test above.
  for (const auto& m : messages) EXPECT_TRUE(m.stackTrace.empty()) << m.text;
}

TEST_F(LogMessagesTest, ListenerRemovedInsideItsHandlerGetsNoMore) {
  MessageLog later;
  int calls = 0;
  // Declared ahead of the handler, which captures it by reference and needs the connection that
  // AddListener returns only afterwards.
  Engine::Connection self;
  self = Diagnostics::AddListener([&](const LogMessage&) {
    ++calls;
    self.Disconnect();
  });
  Engine::ScopedConnection other = Diagnostics::AddListener(later.Listener());
  Diagnostics::Info("one");
  Diagnostics::Info("two");
  EXPECT_EQ(calls, 1);
  // The neighbour gets both messages: a listener that leaves during delivery must not cause the
  // next one to be skipped.
  EXPECT_EQ(later.Count(), 2u);
}

TEST_F(LogMessagesTest, ListenerRemovingAnotherBeforeItsTurnSilencesItAtOnce) {
  MessageLog removed;
  Engine::Connection victim;
  // Subscribed first, so it runs before the victim. The victim's connection is still empty here
  // and is filled in by the next line, before any message is sent.
  Engine::ScopedConnection remover = Diagnostics::AddListener([&](const LogMessage&) { victim.Disconnect(); });
  victim = Diagnostics::AddListener(removed.Listener());
  Diagnostics::Info("x");
  EXPECT_EQ(removed.Count(), 0u);
}

// A listener that throws or logs must neither starve the others nor call itself again.
TEST_F(LogMessagesTest, MisbehavingListenersNeitherLoseMessagesNorRecurse) {
  struct Case {
    const char* name;
    // An int is thrown in one case because it does not derive from std::exception, so a handler
    // for that class alone would let it through.
    std::function<void()> misbehave;
  };
  const Case cases[] = {
      {"throws", [] { throw std::runtime_error("listener broke"); }},
      {"logs", [] { Diagnostics::Error("logged from a listener"); }},
      {"throws something unnamed", [] { throw 42; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int calls = 0;
    MessageLog after;
    Engine::ScopedConnection bad = Diagnostics::AddListener([&](const LogMessage&) {
      ++calls;
      c.misbehave();
    });
    Engine::ScopedConnection good = Diagnostics::AddListener(after.Listener());
    Diagnostics::Warning("engine message");
    EXPECT_EQ(calls, 1);
    // Exactly one, also when the bad listener logs: its nested message does not reach the other
    // listeners either.
    ASSERT_EQ(after.Count(), 1u);
    EXPECT_EQ(after.Messages()[0].text, "engine message");
  }
}

TEST_F(LogMessagesTest, ListenersComeAndGoWhileOtherThreadsReport) {
  constexpr int kReporters = 3;
  constexpr int kMessagesEach = 300;
  // The fixture's capture is for one thread.
  Diagnostics::SetSink([](Engine::Severity, std::string_view) {});
  MessageLog steady;
  // Subscribed before any thread starts, so no message can be missed.
  Engine::ScopedConnection kept = Diagnostics::AddListener(steady.Listener());
  std::thread churn([] {
    for (int i = 0; i < 200; ++i) {
      // Held by the listener: a reporter may still be inside it after the disconnect.
      auto passing = std::make_shared<std::atomic<int>>(0);
      Engine::ScopedConnection c = Diagnostics::AddListener([passing](const LogMessage&) { ++*passing; });
      // Reaches the steady listener as well, which adds 200 to the total.
      Diagnostics::Info("passing");
    }
  });
  std::vector<std::thread> reporters;
  for (int r = 0; r < kReporters; ++r) {
    reporters.emplace_back([] {
      for (int i = 0; i < kMessagesEach; ++i) Diagnostics::Info("tick");
    });
  }
  for (auto& t : reporters) t.join();
  churn.join();
  // 3 reporters times 300 ticks plus 200 from the churn thread makes 1100.
  EXPECT_EQ(steady.Count(), static_cast<std::size_t>(kReporters * kMessagesEach + 200));
}

TEST(StackTraceTest, NamesExportedFunctionsOfItsCallers) {
  const std::string trace = Engine::CurrentStackTrace();
  // gtest calls every test body from this function, so it is on the stack here.
  EXPECT_NE(trace.find("testing::Test::Run()"), std::string::npos) << trace;
  EXPECT_EQ(trace.back(), '\n');
}

TEST(StackTraceTest, FramesAreMadeReadable) {
  // A frame with a symbol is turned round: demangled name, offset, then the module in brackets,
  // with the address dropped. A C name such as __libc_start_main stays as it is, and a frame
  // without a symbol comes back unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"./velmora(_ZN6Engine8MainLoop4StepEv+0x1f) [0x55d0]", "Engine::MainLoop::Step() +0x1f (./velmora)"},
      {"/lib/libc.so.6(__libc_start_main+0x80) [0x7f00]", "__libc_start_main +0x80 (/lib/libc.so.6)"},
      {"./velmora(+0x4a2b) [0x55d0]", "./velmora(+0x4a2b) [0x55d0]"},
      {"[0x55d0]", "[0x55d0]"},
  };
  for (const auto& [line, readable] : cases) EXPECT_EQ(Engine::ReadableFrame(line), readable) << line;
}

}  // namespace
