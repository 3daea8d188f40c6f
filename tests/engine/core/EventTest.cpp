/*
 * Exercises signals and events: who is called during a raise, how long connections last, and who
 * may raise. Most tests connect handlers that write to a log or counter, raise, and compare the
 * outcome, often while a handler changes the very signal that is calling it. The rule behind many
 * of them is that a raise calls the handlers connected when it began, less those disconnected
 * before their turn. Signal can be raised by anyone, while Event leaves raising to its owner.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

using Engine::Connection;
using Engine::Event;
using Engine::EventSource;
using Engine::ScopedConnection;
using Engine::Signal;

TEST(Signal, HandlersRunInSubscriptionOrder) {
  Signal<int> e;
  std::vector<std::string> log;
  e.Connect([&](int v) { log.push_back("a" + std::to_string(v)); });
  e.Connect([&](int v) { log.push_back("b" + std::to_string(v)); });
  e.Raise(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1"}));
}

TEST(Signal, RaiseUsesSnapshotOfHandlers) {
  Signal<> e;
  std::vector<std::string> log;
  Connection second;
  e.Connect([&] {
    log.push_back("first");
    second.Disconnect();                         // removed before its turn: not called
    e.Connect([&] { log.push_back("added"); });  // added during raise: next raise only
  });
  // Assigned before the raise, so the first handler, which holds second by reference, finds a live
  // connection to cut.
  second = e.Connect([&] { log.push_back("second"); });
  e.Raise();
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  log.clear();
  e.Raise();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "added"}));
}

// Enough connections to outgrow the handler storage while the connecting handler still runs.
constexpr int kManyHandlers = 40;

TEST(Signal, NestedRaiseSeesHandlersConnectedBeforeItBegan) {
  Signal<int> e;
  std::vector<std::string> log;
  e.Connect([&](int depth) {
    log.push_back("outer" + std::to_string(depth));
    // Only depth 0 connects and raises again; without this return the nested raise would recurse
    // without end.
    if (depth > 0) return;
    for (int i = 0; i < kManyHandlers; ++i) {
      e.Connect([&log, i](int d) {
        // Only one of the forty writes to the log, which keeps the expected text short.
        if (i == 0) log.push_back("added" + std::to_string(d));
      });
    }
    e.Raise(1);
    log.push_back("outer-end");
  });
  // The nested raise began after the connecting, so it reaches the new handlers ("added1"). The
  // outer one began before, so no "added0" follows "outer-end".
  e.Raise(0);
  EXPECT_EQ(log, (std::vector<std::string>{"outer0", "outer1", "added1", "outer-end"}));
  log.clear();
  e.Raise(2);
  EXPECT_EQ(log, (std::vector<std::string>{"outer2", "added2"}));
  EXPECT_EQ(e.HandlerCount(), 1u + kManyHandlers);
}

// The latches fix the order: the other thread stops inside the first handler while this one
// connects, disconnects and raises, then it is let go to finish its own raise.
TEST(Signal, OwnerChangesHandlersWhileAnotherThreadRaises) {
  Signal<> e;
  std::latch entered(1);
  std::latch resume(1);
  std::atomic<bool> blockOnce{true};
  std::atomic<int> firstCalls{0};
  std::atomic<int> secondCalls{0};
  std::atomic<int> addedCalls{0};
  e.Connect([&] {
    ++firstCalls;
    // Only the first call sees true, so this thread's own raise passes through instead of waiting
    // for a latch it has yet to release.
    if (blockOnce.exchange(false)) {
      entered.count_down();
      resume.wait();
    }
  });
  Connection second = e.Connect([&] { ++secondCalls; });
  std::thread other([&] { e.Raise(); });
  entered.wait();  // the other thread's raise is inside the first handler

  // Growing the vector moves the scoped connections, which must not disconnect them. Declared
  // after the signal, they are also destroyed before it.
  std::vector<ScopedConnection> added;
  for (int i = 0; i < kManyHandlers; ++i) added.emplace_back(e.Connect([&] { ++addedCalls; }));
  EXPECT_TRUE(added.back().Connected());
  second.Disconnect();
  // Runs the first handler a second time and the 40 added ones once, while the other raise is
  // still held up.
  e.Raise();
  EXPECT_EQ(firstCalls.load(), 2);
  EXPECT_EQ(addedCalls.load(), kManyHandlers);
  EXPECT_EQ(secondCalls.load(), 0);

  resume.count_down();
  other.join();
  EXPECT_EQ(secondCalls.load(), 0);             // disconnected before its turn
  EXPECT_EQ(addedCalls.load(), kManyHandlers);  // connected after that raise began
  e.Raise();
  EXPECT_EQ(firstCalls.load(), 3);
  EXPECT_EQ(addedCalls.load(), 2 * kManyHandlers);
  EXPECT_EQ(e.HandlerCount(), 1u + kManyHandlers);
}

TEST(Signal, ScopedConnectionDisconnectsOnDestruction) {
  Signal<> e;
  int calls = 0;
  {
    ScopedConnection c = e.Connect([&] { ++calls; });
    e.Raise();
  }
  // The scoped connection is gone by now, so this raise adds nothing to the one call made inside
  // the block.
  e.Raise();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(e.HandlerCount(), 0u);
}

TEST(Signal, ConnectionOutlivingEventIsHarmless) {
  Connection c;
  {
    Signal<> e;
    c = e.Connect([] {});
    EXPECT_TRUE(c.Connected());
  }
  EXPECT_FALSE(c.Connected());
  c.Disconnect();
}

TEST(Signal, HandlerMayDestroyItsEvent) {
  auto e = std::make_unique<Signal<>>();
  int after = 0;
  // Destroys the signal, and with it the handlers' connections, while Raise is still running on
  // it. Raise must therefore not touch the signal after a handler returns, and the second handler
  // is not called.
  e->Connect([&] { e.reset(); });
  e->Connect([&] { ++after; });
  e->Raise();
  EXPECT_EQ(e, nullptr);
  EXPECT_EQ(after, 0);
}

TEST(Signal, ThrowingHandlerDoesNotStopOthers) {
  Signal<> e;
  int calls = 0;
  e.Connect([] { throw std::runtime_error("boom"); });
  e.Connect([&] { ++calls; });
  // The exception must end inside Raise; if it came through, the test itself would fail here.
  e.Raise();
  EXPECT_EQ(calls, 1);
}

TEST(Signal, ConnectAndDisconnectFromOtherThreads) {
  Signal<int> e;
  std::atomic<int> sum{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        // Unlike a ScopedConnection, a Connection leaves its handler connected when it goes out of
        // scope. Of 4 * 200 handlers, those with odd i are cut, so 400 remain.
        Connection c = e.Connect([&](int v) { sum += v; });
        if (i % 2) c.Disconnect();
      }
    });
  }
  // Raises 0 so that sum does not depend on which handlers are already connected; the raise of 1
  // after the joins then counts them exactly.
  for (int i = 0; i < 1000; ++i) e.Raise(0);
  for (auto& t : threads) t.join();
  EXPECT_EQ(e.HandlerCount(), 400u);
  e.Raise(1);
  EXPECT_EQ(sum.load(), 400);
}

TEST(Signal, RaiseFromOtherThreadSeesHandlers) {
  Signal<int> e;
  std::atomic<int> got{0};
  e.Connect([&](int v) { got = v; });
  std::thread([&] { e.Raise(7); }).join();
  EXPECT_EQ(got.load(), 7);
}

TEST(Signal, MoveCarriesHandlersAndEmptiesTheSource) {
  Signal<int> source;
  int received = 0;
  Connection c = source.Connect([&](int v) { received += v; });
  Signal<int> moved(std::move(source));
  moved.Raise(1);
  Signal<int> assigned;
  int previous = 0;
  Connection old = assigned.Connect([&](int v) { previous += v; });
  assigned = std::move(moved);
  assigned.Raise(2);
  // 1 raised on moved plus 2 on assigned: the same handler followed both moves, and its connection
  // still holds.
  EXPECT_EQ(received, 3);
  EXPECT_EQ(previous, 0);
  EXPECT_FALSE(old.Connected());  // the replaced handlers went with their event
  EXPECT_TRUE(c.Connected());
  EXPECT_EQ(source.HandlerCount(), 0u);  // NOLINT(bugprone-use-after-move): a moved-from event is empty
}

namespace {

// An object offering two events: it raises them itself, and a subclass raises them through
// EventSource, as an implementation raises the events of its interface.
class Sender : public EventSource<Sender> {
 public:
  Event<Sender, int> Changed;
  Event<Sender> Closed;

  // Nothing here may use the object after the raise, since a handler may have destroyed it.
  void Change(int value) { Changed.Raise(value); }
};

class SubclassSender : public Sender {
 public:
  // Uses the Raise inherited from EventSource<Sender>, where Sender itself calls Raise on the
  // event.
  void Close() { Raise(Closed); }
};

// An inaccessible member makes the requirement false instead of stopping the build. Raise is tried
// without arguments, so this tells something only about events that carry none.
template <class E>
concept RaisableFromOutside = requires(const E& e) {
  e.Raise();
};
template <class E>
concept ClearableFromOutside = requires(E& e) {
  e.DisconnectAll();
};

}  // namespace

// Others connect; only the owner raises or clears.
static_assert(!RaisableFromOutside<Event<Sender>>);
static_assert(!ClearableFromOutside<Event<Sender>>);
// The counter-check: it shows that the concept can be true, so the refusal for Event<Sender> means
// something.
static_assert(RaisableFromOutside<Signal<>>);

TEST(Event, TheOwnerAndItsSubclassesRaiseWhatOthersConnectTo) {
  SubclassSender sender;
  std::vector<std::string> log;
  sender.Changed.Connect([&](int v) { log.push_back("changed" + std::to_string(v)); });
  sender.Closed += [&] { log.push_back("closed"); };
  sender.Change(3);
  sender.Close();
  EXPECT_EQ(log, (std::vector<std::string>{"changed3", "closed"}));
  EXPECT_EQ(sender.Changed.HandlerCount(), 1u);
}

TEST(Event, HandlerMayDestroyTheSender) {
  auto sender = std::make_unique<Sender>();
  std::vector<std::string> log;
  sender->Changed.Connect([&](int) {
    log.push_back("first");
    // Destroys the event together with its sender, in the middle of Change.
    sender.reset();
  });
  sender->Changed.Connect([&](int) { log.push_back("second"); });
  sender->Change(1);
  EXPECT_EQ(sender, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
}

TEST(Event, HandlerMayDisconnectItselfAndOthers) {
  Sender sender;
  std::vector<std::string> log;
  // Declared ahead of the handlers, which hold them by reference and read them only once the raise
  // runs, when all are assigned.
  Connection self, later, earlier;
  earlier = sender.Changed.Connect([&](int) { log.push_back("earlier"); });
  self = sender.Changed.Connect([&](int) {
    log.push_back("self");
    self.Disconnect();
    later.Disconnect();
    earlier.Disconnect();  // already ran in this raise
  });
  later = sender.Changed.Connect([&](int) { log.push_back("later"); });
  Connection kept = sender.Changed.Connect([&](int) { log.push_back("kept"); });
  sender.Change(1);
  // A handler that disconnects itself still finishes its call; "later" is cut before its turn, and
  // "kept" is reached despite the changes around it.
  EXPECT_EQ(log, (std::vector<std::string>{"earlier", "self", "kept"}));
  log.clear();
  sender.Change(2);
  EXPECT_EQ(log, (std::vector<std::string>{"kept"}));
  EXPECT_FALSE(self.Connected());
  EXPECT_TRUE(kept.Connected());
}
