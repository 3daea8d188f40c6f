#pragma once
// Multicast signals and the events objects offer.
//
// Signal<Args...>: handlers run in subscription order; Connect returns a handle; connect and
// disconnect are safe from any thread. Whoever holds a signal raises it: an object keeps one as a
// private member. Event<Owner, Args...> is the public face of one: anyone connects, only the
// owner raises.
//
// What a handler may do while a raise runs:
// - connect handlers: they first run on the next raise;
// - disconnect itself or any other handler: a handler disconnected before its turn is not called;
// - destroy the signal or event, or the object holding it: no later handler of that raise runs,
//   and the raise returns without touching the destroyed object.
// A handler that throws is reported through Diagnostics and does not stop the others.
//
// The event's owner thread (the one that constructed it) raises without taking a lock over handlers
// stored side by side; connections made while any raise runs, or from other threads, are queued and
// moved in by the owner once no raise runs. A raise from another thread lists the handlers under the
// lock and holds their storage in place until it ends.
//
// The handler state is allocated by the first Connect, so an event nobody listens to costs no
// allocation: data types hold many events (every observable value has three) that are rarely used.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/Diagnostics.h"

namespace Engine {

namespace detail {

// Its address identifies the running thread: a plain thread-local read, cheaper on the raise path
// than asking the thread library for the thread's id.
inline thread_local const char threadMarker = 0;
inline const void* CurrentThread() { return &threadMarker; }

class EventStateBase {
 public:
  virtual ~EventStateBase() = default;
  virtual void Remove(std::uint64_t id) = 0;
  virtual bool Contains(std::uint64_t id) const = 0;
};

}  // namespace detail

// Handle to one subscription. Copyable; disconnecting any copy disconnects the subscription.
// Reads as disconnected once the event is gone.
class Connection {
 public:
  Connection() = default;
  Connection(std::weak_ptr<detail::EventStateBase> state, std::uint64_t id) : state_(std::move(state)), id_(id) {}

  void Disconnect() {
    if (auto state = state_.lock()) state->Remove(id_);
    state_.reset();
  }

  bool Connected() const {
    auto state = state_.lock();
    return state && state->Contains(id_);
  }

 private:
  std::weak_ptr<detail::EventStateBase> state_;
  std::uint64_t id_ = 0;
};

// Disconnects its subscription when it dies. Move-only.
class ScopedConnection {
 public:
  ScopedConnection() = default;
  ScopedConnection(Connection c) : connection_(std::move(c)) {}  // NOLINT: implicit on purpose
  ScopedConnection(const ScopedConnection&) = delete;
  ScopedConnection& operator=(const ScopedConnection&) = delete;
  ScopedConnection(ScopedConnection&& o) noexcept : connection_(std::exchange(o.connection_, {})) {}
  ScopedConnection& operator=(ScopedConnection&& o) noexcept {
    if (this != &o) {
      connection_.Disconnect();
      connection_ = std::exchange(o.connection_, {});
    }
    return *this;
  }
  ScopedConnection& operator=(Connection c) {
    connection_.Disconnect();
    connection_ = std::move(c);
    return *this;
  }
  ~ScopedConnection() { connection_.Disconnect(); }

  void Disconnect() { connection_.Disconnect(); }
  bool Connected() const { return connection_.Connected(); }
  Connection Release() { return std::exchange(connection_, {}); }

 private:
  Connection connection_;
};

// Holds any number of scoped connections; all disconnect when it dies or is cleared.
class ConnectionGroup {
 public:
  void Add(Connection c) { connections_.emplace_back(std::move(c)); }
  ConnectionGroup& operator+=(Connection c) {
    Add(std::move(c));
    return *this;
  }
  void Clear() { connections_.clear(); }
  std::size_t Size() const { return connections_.size(); }

 private:
  std::vector<ScopedConnection> connections_;
};

template <typename... Args>
class Signal {
 public:
  using Handler = std::function<void(Args...)>;

  Signal() = default;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;
  Signal(Signal&& other) noexcept : owner_(other.owner_), state_(other.state_.exchange(nullptr)) {}
  Signal& operator=(Signal&& other) noexcept {
    if (this != &other) {
      Release();
      owner_ = other.owner_;
      state_.store(other.state_.exchange(nullptr));
    }
    return *this;
  }

  ~Signal() { Release(); }

  Connection Connect(Handler handler) {
    State& state = EnsureState();
    const std::uint64_t id = state.Add(std::move(handler));
    return Connection(state.self, id);
  }
  Connection operator+=(Handler handler) { return Connect(std::move(handler)); }

  void Disconnect(Connection& connection) { connection.Disconnect(); }

  void DisconnectAll() {
    if (State* s = state_.load(std::memory_order_acquire)) s->Clear();
  }

  std::size_t HandlerCount() const {
    const State* s = state_.load(std::memory_order_acquire);
    return s ? s->Count() : 0;
  }
  bool Empty() const { return HandlerCount() == 0; }

  // Calls every handler connected when the raise began and still connected when its turn comes.
  // A handler that throws is reported through Diagnostics and does not stop the others.
  template <typename... CallArgs>
  void Raise(CallArgs&&... args) const {
    State* s = state_.load(std::memory_order_acquire);
    if (!s) return;
    if (detail::CurrentThread() != s->owner) [[unlikely]] {
      RaiseFromOtherThread(*s, args...);
      return;
    }
    if (s->pending.load(std::memory_order_acquire)) [[unlikely]] {
      RaiseWithQueued(*s, args...);
      return;
    }
    ++s->raiseDepth;
    // Nothing reshapes the vector while a raise runs, so its elements stay put.
    for (const Slot *slot = s->slots.data(), *end = slot + s->slots.size(); slot != end; ++slot) Call(*slot, args...);
    --s->raiseDepth;
    // Set by handlers that disconnected, connected or destroyed the event.
    if (s->pending.load(std::memory_order_acquire)) [[unlikely]]
      FinishRaise(s);
  }
  template <typename... CallArgs>
  void operator()(CallArgs&&... args) const {
    Raise(std::forward<CallArgs>(args)...);
  }

 private:
  struct Slot {
    Slot(std::uint64_t slotId, Handler slotHandler) : id(slotId), handler(std::move(slotHandler)) {}
    Slot(Slot&& other) noexcept
        : id(other.id), connected(other.connected.load(std::memory_order_relaxed)), handler(std::move(other.handler)) {}
    Slot& operator=(Slot&& other) noexcept {
      id = other.id;
      connected.store(other.connected.load(std::memory_order_relaxed), std::memory_order_relaxed);
      handler = std::move(other.handler);
      return *this;
    }

    std::uint64_t id;
    mutable std::atomic<bool> connected{true};  // the only field that changes once connected
    Handler handler;
  };

  struct State : detail::EventStateBase {
    explicit State(const void* ownerThread) : owner(ownerThread) {}
    const void* owner;
    std::weak_ptr<State> self;         // what connections hold
    std::shared_ptr<State> keepAlive;  // the event's own reference, dropped when the event dies
    // Sorted by id. The owner reads it without the lock; every write holds `mutex`, and it changes
    // shape (grows, shrinks, moves) only in Settle, on the owner, while no raise runs anywhere.
    std::vector<Slot> slots;
    int raiseDepth = 0;  // the owner's raises in progress
    bool destroyed = false;
    mutable std::mutex mutex;
    // Set while `added` is not empty or a disconnected slot awaits removal.
    std::atomic<bool> pending{false};
    // Guarded by `mutex`. Connections made while `slots` may not change shape, in id order and all
    // newer than those in `slots`; heap-held so a running raise may point at them.
    std::vector<std::unique_ptr<Slot>> added;
    int otherRaises = 0;  // raises in progress on other threads
    std::uint64_t nextId = 1;

    bool CanReshapeLocked() const { return detail::CurrentThread() == owner && raiseDepth == 0 && otherRaises == 0; }

    std::uint64_t Add(Handler handler) {
      std::lock_guard lock(mutex);
      const std::uint64_t id = nextId++;
      if (CanReshapeLocked()) {
        SettleLocked();
        slots.emplace_back(id, std::move(handler));
      } else {
        added.push_back(std::make_unique<Slot>(id, std::move(handler)));
        pending.store(true, std::memory_order_release);
      }
      return id;
    }

    void Remove(std::uint64_t id) override {
      std::lock_guard lock(mutex);
      const Slot* slot = FindLocked(id);
      if (!slot) return;
      slot->connected.store(false, std::memory_order_release);
      pending.store(true, std::memory_order_release);
      if (CanReshapeLocked()) SettleLocked();
    }

    bool Contains(std::uint64_t id) const override {
      std::lock_guard lock(mutex);
      const Slot* slot = FindLocked(id);
      return slot && slot->connected.load(std::memory_order_relaxed);
    }

    void Clear() {
      std::lock_guard lock(mutex);
      for (const Slot& s : slots) s.connected.store(false, std::memory_order_release);
      for (const auto& s : added) s->connected.store(false, std::memory_order_release);
      pending.store(true, std::memory_order_release);
      if (CanReshapeLocked()) SettleLocked();
    }

    std::size_t Count() const {
      std::lock_guard lock(mutex);
      std::size_t n = 0;
      for (const Slot& s : slots) n += s.connected.load(std::memory_order_relaxed) ? 1 : 0;
      for (const auto& s : added) n += s->connected.load(std::memory_order_relaxed) ? 1 : 0;
      return n;
    }

    const Slot* FindLocked(std::uint64_t id) const {
      auto inSlots = std::lower_bound(slots.begin(), slots.end(), id,
                                      [](const Slot& s, std::uint64_t wanted) { return s.id < wanted; });
      if (inSlots != slots.end() && inSlots->id == id) return &*inSlots;
      auto inAdded =
          std::lower_bound(added.begin(), added.end(), id,
                           [](const std::unique_ptr<Slot>& s, std::uint64_t wanted) { return s->id < wanted; });
      if (inAdded != added.end() && (*inAdded)->id == id) return inAdded->get();
      return nullptr;
    }

    void Settle() {
      std::lock_guard lock(mutex);
      if (CanReshapeLocked()) SettleLocked();
    }
    // Drops disconnected slots and moves the queued ones behind the rest, keeping the order.
    void SettleLocked() {
      if (!pending.load(std::memory_order_relaxed)) return;
      std::erase_if(slots, [](const Slot& s) { return !s.connected.load(std::memory_order_relaxed); });
      for (auto& s : added) {
        if (s->connected.load(std::memory_order_relaxed)) slots.push_back(std::move(*s));
      }
      added.clear();
      pending.store(false, std::memory_order_release);
    }
  };

  template <typename... CallArgs>
  static void Call(const Slot& slot, CallArgs&... args) {
    if (!slot.connected.load(std::memory_order_acquire)) return;
    try {
      slot.handler(args...);
    } catch (...) {
      Diagnostics::ReportCurrentException("event handler");
    }
  }

  // An owner's raise while changes are queued: those that may be applied are, and the connections
  // still queued (the raise is nested in another, or another thread raises) run after the rest.
  template <typename... CallArgs>
  [[gnu::noinline]] static void RaiseWithQueued(State& state, CallArgs&... args) {
    if (state.raiseDepth == 0) state.Settle();
    std::vector<const Slot*> queued;
    {
      std::lock_guard lock(state.mutex);
      for (const auto& s : state.added) queued.push_back(s.get());
    }
    ++state.raiseDepth;
    const std::size_t count = state.slots.size();
    for (std::size_t i = 0; i < count; ++i) Call(state.slots[i], args...);
    for (const Slot* s : queued) Call(*s, args...);
    --state.raiseDepth;
    if (state.pending.load(std::memory_order_acquire)) FinishRaise(&state);
  }

  [[gnu::noinline]] static void FinishRaise(State* state) {
    if (state->raiseDepth > 0) return;  // the outermost raise finishes
    if (state->destroyed) {
      auto release = std::move(state->keepAlive);  // frees the state
      return;
    }
    state->Settle();
  }

  template <typename... CallArgs>
  [[gnu::noinline]] static void RaiseFromOtherThread(State& state, CallArgs&... args) {
    std::shared_ptr<State> hold;  // a handler may destroy the event
    std::vector<const Slot*> snapshot;
    {
      std::lock_guard lock(state.mutex);
      hold = state.self.lock();
      if (!hold) return;
      snapshot.reserve(state.slots.size() + state.added.size());
      for (const Slot& s : state.slots) snapshot.push_back(&s);
      for (const auto& s : state.added) snapshot.push_back(s.get());
      ++state.otherRaises;  // keeps the snapshot's slots in place
    }
    for (const Slot* s : snapshot) Call(*s, args...);
    std::lock_guard lock(state.mutex);
    --state.otherRaises;
  }

  // The first Connect creates the state; connections from several threads at once agree on one.
  State& EnsureState() {
    if (State* s = state_.load(std::memory_order_acquire)) return *s;
    auto fresh = std::make_shared<State>(owner_);
    fresh->self = fresh;
    fresh->keepAlive = fresh;
    State* expected = nullptr;
    if (!state_.compare_exchange_strong(expected, fresh.get(), std::memory_order_acq_rel, std::memory_order_acquire)) {
      fresh->keepAlive.reset();
      return *expected;
    }
    return *fresh;
  }

  void Release() {
    State* s = state_.exchange(nullptr, std::memory_order_acq_rel);
    if (!s) return;
    // Destroyed by one of its own handlers: the running raise calls no further handler, then
    // frees the state.
    if (detail::CurrentThread() == s->owner && s->raiseDepth > 0) {
      s->destroyed = true;
      s->Clear();  // also marks the change the raise looks for when it ends
      return;
    }
    auto release = std::move(s->keepAlive);
  }

  const void* owner_ = detail::CurrentThread();
  std::atomic<State*> state_{nullptr};  // owned by its own keepAlive while the event lives
};

template <typename Owner>
class EventSource;

// An event an object offers: anyone may connect to it, only its owner raises it. `Owner` is the
// class that declares the event; it raises the event directly, and its subclasses raise it through
// EventSource<Owner>::Raise. Everything a Signal guarantees holds for it.
template <typename Owner, typename... Args>
class Event : private Signal<Args...> {
  using Base = Signal<Args...>;

 public:
  using typename Base::Handler;

  Event() = default;

  using Base::Connect;
  using Base::Disconnect;
  using Base::Empty;
  using Base::HandlerCount;
  using Base::operator+=;

 private:
  friend Owner;
  friend class EventSource<Owner>;

  using Base::DisconnectAll;
  using Base::Raise;
  using Base::operator();
};

// A base for a class whose subclasses raise the events it declares, such as an interface whose
// implementations raise its events.
template <typename Owner>
class EventSource {
 protected:
  template <typename... Args, typename... CallArgs>
  static void Raise(const Event<Owner, Args...>& event, CallArgs&&... args) {
    event.Raise(std::forward<CallArgs>(args)...);
  }
  template <typename... Args>
  static void DisconnectAll(Event<Owner, Args...>& event) {
    event.DisconnectAll();
  }
};

}  // namespace Engine
