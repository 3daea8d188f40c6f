#pragma once
// Calls run a chosen number of frames from now, for scripted fakes of outside SDKs: a component
// of its own counts the frames (its Update), so a test drives them through its scene loop. A call
// due in 0 frames runs at the next Update. It may outlive the scene that ran it.

#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

namespace Halvorn::Testing {

// The next of a script's load outcomes (true: it fills); once they are used up, loads fill.
inline bool NextFill(std::deque<bool>& fills) {
  if (fills.empty()) return true;
  const bool next = fills.front();
  fills.pop_front();
  return next;
}

class FrameCalls {
 public:
  FrameCalls() : ticker_(Engine::GameObject::Create("ScriptedSdkFrames").AddComponent<Ticker>()) {
    ticker_->calls = this;
  }
  // The scene may have gone first, with the ticker.
  ~FrameCalls() {
    if (Ticker* ticker = ticker_.Get()) ticker->calls = nullptr;
  }
  FrameCalls(const FrameCalls&) = delete;
  FrameCalls& operator=(const FrameCalls&) = delete;

  void After(int frames, std::function<void()> call) { pending_.push_back({frames, std::move(call)}); }
  bool Idle() const { return pending_.empty(); }

 private:
  struct Pending {
    int frames;
    std::function<void()> call;
  };
  class Ticker final : public Engine::Component {
   public:
    void Update() override {
      if (calls) calls->Tick();
    }
    FrameCalls* calls = nullptr;
  };
  void Tick() {
    std::vector<std::function<void()>> due;
    std::vector<Pending> keep;
    for (auto& p : pending_) {
      if (--p.frames < 0)
        due.push_back(std::move(p.call));
      else
        keep.push_back(std::move(p));
    }
    pending_ = std::move(keep);
    for (auto& call : due) call();  // a call may schedule more
  }

  Engine::Handle<Ticker> ticker_;
  std::vector<Pending> pending_;
};

}  // namespace Halvorn::Testing
