#pragma once
// Stand-in services for start-up tests. Each stand-in class is named by its template argument,
// writes "start <name>" and "stop <name>" to the journal, and answers as its behaviour says:
// succeed, fail (asynchronous only) or throw, at once or after a number of ticks, or never.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "framework/core/services/AsyncCoreService.h"
#include "framework/core/services/CoreService.h"
#include "framework/core/services/ServiceAttributes.h"
#include "tests/support/LogCapture.h"

namespace Halvorn::Testing {

template <std::size_t N>
struct ServiceName {
  constexpr ServiceName(const char (&text)[N]) { std::copy_n(text, N, value); }  // NOLINT: implicit on purpose
  std::string Text() const { return std::string(value, N - 1); }
  char value[N];
};

enum class Outcome { Succeed, Fail, Throw };

struct Behaviour {
  Outcome outcome = Outcome::Succeed;
  int answerAfterTicks = 0;  // 0: answers inside its own Initialize()
  bool neverAnswers = false;
};

// Shared by the stand-ins of one test; Reset() between tests.
struct ServiceWorld {
  static inline std::vector<std::string> journal;
  static inline std::map<std::string, Behaviour> behaviours;
  static inline std::vector<std::pair<int, std::function<void()>>> later;
  static inline int depth = 0;
  static inline int deepest = 0;
  // Runs inside each stand-in's stop, with its name.
  static inline std::function<void(const std::string&)> onStop;

  static void Reset() {
    onStop = nullptr;
    journal.clear();
    behaviours.clear();
    later.clear();
    depth = deepest = 0;
  }
  // Runs what is due; the headless tests call it once per frame.
  static void Tick() {
    auto due = std::move(later);
    later.clear();
    for (auto& [ticks, action] : due) {
      if (--ticks <= 0)
        action();
      else
        later.emplace_back(ticks, std::move(action));
    }
  }
  static Behaviour BehaviourOf(const std::string& name) {
    auto it = behaviours.find(name);
    return it == behaviours.end() ? Behaviour{} : it->second;
  }
};

// Counts how deeply starts are nested, to show that answers do not recurse.
struct StartDepth {
  StartDepth() { ServiceWorld::deepest = std::max(ServiceWorld::deepest, ++ServiceWorld::depth); }
  ~StartDepth() { --ServiceWorld::depth; }
};

template <ServiceName Name, class... Interfaces>
class SyncStandIn : public CoreService, public Interfaces... {
 public:
  static std::string FullName() { return Name.Text(); }

 protected:
  void OnInitialize() override {
    StartDepth depth;
    ServiceWorld::journal.push_back("start " + FullName());
    if (ServiceWorld::BehaviourOf(FullName()).outcome == Outcome::Throw) throw std::runtime_error("no luck");
  }
  void OnDeinitialize() override {
    ServiceWorld::journal.push_back("stop " + FullName());
    if (ServiceWorld::onStop) ServiceWorld::onStop(FullName());
  }
};

template <ServiceName Name, class... Interfaces>
class AsyncStandIn : public AsyncCoreService, public Interfaces... {
 public:
  static std::string FullName() { return Name.Text(); }

 protected:
  void Initialize(std::function<void(bool)> callback) override {
    StartDepth depth;
    ServiceWorld::journal.push_back("start " + FullName());
    const Behaviour behaviour = ServiceWorld::BehaviourOf(FullName());
    if (behaviour.outcome == Outcome::Throw) throw std::runtime_error("no luck");
    if (behaviour.neverAnswers) return;
    const bool result = behaviour.outcome == Outcome::Succeed;
    if (behaviour.answerAfterTicks == 0)
      callback(result);
    else
      ServiceWorld::later.emplace_back(behaviour.answerAfterTicks, [callback, result] { callback(result); });
  }
  void Deinitialize(std::function<void()> callback) override {
    ServiceWorld::journal.push_back("stop " + FullName());
    if (ServiceWorld::onStop) ServiceWorld::onStop(FullName());
    callback();
  }
};

// The recorded messages of one severity, in order.
inline std::vector<std::string> MessagesOf(const LogCapture& log, Severity severity) {
  std::vector<std::string> out;
  for (const auto& line : log.Lines())
    if (line.severity == severity) out.push_back(line.message);
  return out;
}

// Registers a stand-in under its name with its base class and interfaces; chain attributes on.
template <class S, class Base, class... Interfaces>
Engine::TypeBuilder<S> RegisterStandIn() {
  Engine::TypeBuilder<S> builder = Engine::Types::Register<S>(S::FullName());
  builder.template Base<Base>();
  (builder.template Implements<Interfaces>(), ...);
  return builder;
}

}  // namespace Halvorn::Testing
