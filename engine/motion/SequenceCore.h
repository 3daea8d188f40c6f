#pragma once
// The timeline behind a Sequence. Internal to the motion library.

#include <functional>
#include <memory>
#include <vector>

#include "engine/motion/TweenCore.h"

namespace Engine::detail {

class SequenceCore final : public TweenCore {
 public:
  SequenceCore() { ease.ease = Ease::Linear; }

  // False, with the reason reported, when the sequence has started or the tween cannot join.
  bool Add(double at, const std::shared_ptr<TweenCore>& tween, const char* operation);
  bool AddCallback(double at, std::function<void()> callback, const char* operation);
  bool Shift(double seconds);
  double End() const { return duration; }
  double LastStart() const { return lastStart_; }

  void Finish() override;
  void Release() override;

 private:
  struct Item {
    double start = 0;
    double span = 0;
    std::shared_ptr<TweenCore> tween;  // or
    std::function<void()> callback;
  };

  bool Editable(const char* operation);
  void Begin() override {}
  void Apply(float progress, double time, std::int64_t loop, bool backward, bool silent) override;
  void RewindValue() override;
  void RewindChildren();

  std::vector<Item> items_;
  double lastStart_ = 0;
  double lastTime_ = -1;  // where the last advance left the timeline; -1 before the loop's start
  std::int64_t lastLoop_ = -1;
};

}  // namespace Engine::detail
