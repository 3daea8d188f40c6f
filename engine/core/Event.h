#pragma once
// Multicast event: handlers run in subscription order; Connect returns a handle; a raise works on
// the handlers present when it began, so handlers may connect or disconnect while it runs; connect
// and disconnect are safe from any thread.
//
// The event's owner thread (the one that constructed it) raises without taking a lock; changes
// made from other threads are queued and applied by the owner's next raise or change. A raise
// from another thread copies the handler list under the lock.
//
// The handler state is allocated by the first Connect, so an event nobody listens to costs no
// allocation: data types hold many events (every observable value has three) that are rarely used.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Diagnostics.h"

namespace Engine {

namespace detail {

struct SlotBase {
  std::atomic<bool> connected{true};
  virtual ~SlotBase() = default;
};

class EventStateBase {
 public:
  virtual ~EventStateBase() = default;
  virtual void Remove(const std::shared_ptr<SlotBase>& slot) = 0;
};

}  // namespace detail

// Handle to one subscription. Copyable; disconnecting any copy disconnects the subscription.
// Reads as disconnected once the event is gone.
class Connection {
 public:
  Connection() = default;
  Connection(std::weak_ptr<detail::EventStateBase> state, std::weak_ptr<detail::SlotBase> slot)
      : state_(std::move(state)), slot_(std::move(slot)) {}

  void Disconnect() {
    auto slot = slot_.lock();
    if (!slot) return;
    slot->connected.store(false, std::memory_order_release);
    if (auto state = state_.lock()) state->Remove(slot);
    slot_.reset();
    state_.reset();
  }

  bool Connected() const {
    auto slot = slot_.lock();
    return slot && slot->connected.load(std::memory_order_acquire) && !state_.expired();
  }

 private:
  std::weak_ptr<detail::EventStateBase> state_;
  std::weak_ptr<detail::SlotBase> slot_;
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
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  Event(Event&& other) noexcept : owner_(other.owner_), state_(other.state_.exchange(nullptr)) {}
  Event& operator=(Event&& other) noexcept {
    if (this != &other) {
      Release();
      owner_ = other.owner_;
      state_.store(other.state_.exchange(nullptr));
    }
    return *this;
  }

  ~Event() { Release(); }

  Connection Connect(Handler handler) {
    auto slot = std::make_shared<Slot>();
    slot->handler = std::move(handler);
    State& state = EnsureState();
    state.Add(slot);
    return Connection(state.self, slot);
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
    if (std::this_thread::get_id() != s->owner) {
      RaiseFromOtherThread(*s, std::forward<CallArgs>(args)...);
      return;
    }
    if (s->pending.load(std::memory_order_acquire)) s->ApplyPending();
    const std::size_t count = s->slots.size();
    ++s->raiseDepth;
    for (std::size_t i = 0; i < count && !s->destroyed; ++i) {
      Slot* slot = s->slots[i].get();
      if (!slot->connected.load(std::memory_order_relaxed)) continue;
      try {
        slot->handler(args...);
      } catch (...) {
        Diagnostics::ReportCurrentException("event handler");
      }
    }
    if (--s->raiseDepth == 0) {
      if (s->destroyed) {
        auto release = std::move(s->keepAlive);  // frees the state; `s` is dead below
        return;
      }
      if (s->needsCompaction) s->Compact();
    }
  }
  template <typename... CallArgs>
  void operator()(CallArgs&&... args) const {
    Raise(std::forward<CallArgs>(args)...);
  }

 private:
  struct Slot : detail::SlotBase {
    Handler handler;
  };

  struct State : detail::EventStateBase {
    explicit State(std::thread::id ownerThread) : owner(ownerThread) {}
    std::thread::id owner;
    std::weak_ptr<State> self;             // what connections hold
    std::shared_ptr<State> keepAlive;      // the event's own reference, dropped when the event dies
    // Owner-only reads; every write holds `mutex`.
    std::vector<std::shared_ptr<Slot>> slots;
    int raiseDepth = 0;
    bool destroyed = false;
    bool needsCompaction = false;
    // Changes from other threads, applied by the owner.
    mutable std::mutex mutex;
    std::atomic<bool> pending{false};
    std::vector<std::shared_ptr<Slot>> pendingAdds;
    bool pendingRemoves = false;

    bool OnOwner() const { return std::this_thread::get_id() == owner; }

    void Add(std::shared_ptr<Slot> slot) {
      std::lock_guard lock(mutex);
      if (OnOwner()) {
        ApplyPendingLocked();
        slots.push_back(std::move(slot));
      } else {
        pendingAdds.push_back(std::move(slot));
        pending.store(true, std::memory_order_release);
      }
    }

    void Remove(const std::shared_ptr<detail::SlotBase>&) override {
      // The slot's flag is already cleared; only its storage remains to reclaim.
      std::lock_guard lock(mutex);
      if (OnOwner() && raiseDepth == 0) {
        ApplyPendingLocked();
        CompactLocked();
      } else if (OnOwner()) {
        needsCompaction = true;
      } else {
        pendingRemoves = true;
        pending.store(true, std::memory_order_release);
      }
    }

    void Clear() {
      std::lock_guard lock(mutex);
      for (auto& s : slots) s->connected.store(false, std::memory_order_release);
      for (auto& s : pendingAdds) s->connected.store(false, std::memory_order_release);
      pendingAdds.clear();
      if (OnOwner() && raiseDepth == 0) {
        slots.clear();
      } else if (OnOwner()) {
        needsCompaction = true;
      } else {
        pendingRemoves = true;
        pending.store(true, std::memory_order_release);
      }
    }

    std::size_t Count() const {
      std::lock_guard lock(mutex);
      std::size_t n = 0;
      for (auto& s : slots) n += s->connected.load(std::memory_order_relaxed) ? 1 : 0;
      for (auto& s : pendingAdds) n += s->connected.load(std::memory_order_relaxed) ? 1 : 0;
      return n;
    }

    void ApplyPending() {
      std::lock_guard lock(mutex);
      ApplyPendingLocked();
    }
    void ApplyPendingLocked() {
      if (!pending.load(std::memory_order_relaxed)) return;
      for (auto& s : pendingAdds) slots.push_back(std::move(s));
      pendingAdds.clear();
      if (pendingRemoves && raiseDepth == 0) CompactLocked();
      else if (pendingRemoves) needsCompaction = true;
      pendingRemoves = false;
      pending.store(false, std::memory_order_release);
    }
    void Compact() {
      std::lock_guard lock(mutex);
      CompactLocked();
    }
    void CompactLocked() {
      std::erase_if(slots, [](const std::shared_ptr<Slot>& s) { return !s->connected.load(std::memory_order_relaxed); });
      needsCompaction = false;
    }
  };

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
    // Destroyed by one of its own handlers: the running raise keeps the state alive and frees it.
    if (s->raiseDepth > 0 && std::this_thread::get_id() == s->owner) {
      s->destroyed = true;
      return;
    }
    auto release = std::move(s->keepAlive);
  }

  template <typename... CallArgs>
  void RaiseFromOtherThread(State& state, CallArgs&&... args) const {
    std::vector<std::shared_ptr<Slot>> snapshot;
    {
      std::lock_guard lock(state.mutex);
      snapshot = state.slots;
      snapshot.insert(snapshot.end(), state.pendingAdds.begin(), state.pendingAdds.end());
    }
    for (auto& slot : snapshot) {
      if (!slot->connected.load(std::memory_order_acquire)) continue;
      try {
        slot->handler(args...);
      } catch (...) {
        Diagnostics::ReportCurrentException("event handler");
      }
    }
  }

  std::thread::id owner_ = std::this_thread::get_id();
  std::atomic<State*> state_{nullptr};  // owned by its own keepAlive while the event lives
};

}  // namespace Engine
