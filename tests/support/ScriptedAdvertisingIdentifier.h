#pragma once
// An advertising identifier source for tests, scripted to refuse, to answer (once or twice) from a
// worker thread with tracking enabled or disabled, or to accept and never answer. Worker threads
// end before it does; WaitForAnswers waits for those started so far.

#include <string>
#include <thread>
#include <vector>

#include "engine/device/AdvertisingIdentifier.h"

namespace Halvorn::Testing {

class ScriptedAdvertisingIdentifier final : public Engine::IAdvertisingIdentifierSource {
 public:
  enum class Behaviour { Refuse, AnswerEnabled, AnswerDisabled, AnswerTwice, Never };

  static constexpr const char* kIdentifier = "38400000-8cf0-11bd-b23e-10b96e40000d";

  explicit ScriptedAdvertisingIdentifier(Behaviour behaviour) : behaviour_(behaviour) {}
  ~ScriptedAdvertisingIdentifier() override { WaitForAnswers(); }

  bool RequestAdvertisingIdentifierAsync(Engine::AdvertisingIdentifierHandler handler) override {
    ++requests_;
    switch (behaviour_) {
      case Behaviour::Refuse:
        return false;
      case Behaviour::Never:
        kept_.push_back(std::move(handler));  // accepted, never called
        return true;
      case Behaviour::AnswerEnabled:
      case Behaviour::AnswerDisabled:
      case Behaviour::AnswerTwice:
        break;
    }
    const bool enabled = behaviour_ != Behaviour::AnswerDisabled;
    const int answers = behaviour_ == Behaviour::AnswerTwice ? 2 : 1;
    workers_.emplace_back([handler = std::move(handler), enabled, answers] {
      for (int i = 0; i < answers; ++i) handler(kIdentifier, enabled, "");
    });
    return true;
  }

  void WaitForAnswers() {
    for (auto& worker : workers_)
      if (worker.joinable()) worker.join();
  }
  int Requests() const { return requests_; }

 private:
  Behaviour behaviour_;
  int requests_ = 0;
  std::vector<std::thread> workers_;
  std::vector<Engine::AdvertisingIdentifierHandler> kept_;
};

}  // namespace Halvorn::Testing
