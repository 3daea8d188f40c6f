#pragma once
// Tweens, intervals and callbacks on one timeline, played as a single tween (delay, loops, pause,
// kill and callbacks as for any tween; linear ease unless set). A tween added to a sequence is
// steered by it from then on: it must be fresh (not yet advanced, in no other sequence), its
// delay and loops count inside the sequence, and it cannot loop for ever there. Each child reads
// its start value when the sequence first reaches it. Build a sequence before its first advance.

#include <functional>

#include "engine/motion/Tween.h"

namespace Engine {

class Object;
class Sequence;

namespace detail {
class SequenceCore;
}

namespace Tweens {
Sequence CreateSequence(const Object* owner);
}

class Sequence : public Tween {
 public:
  Sequence() = default;

  // After everything added so far.
  Sequence& Append(const Tween& tween);
  // At the same time as the last thing added.
  Sequence& Join(const Tween& tween);
  // At `seconds` from the sequence's start.
  Sequence& Insert(float seconds, const Tween& tween);
  Sequence& AppendInterval(float seconds);
  // Moves everything added so far `seconds` later.
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float seconds, std::function<void()> callback);

 private:
  friend Sequence Tweens::CreateSequence(const Object* owner);
  explicit Sequence(std::shared_ptr<detail::SequenceCore> core);
  detail::SequenceCore* Core() const;
};

}  // namespace Engine
