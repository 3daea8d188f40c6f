#pragma once
// A counter of active holders with events on the transitions to and from zero: batches edits and
// holds off work while anyone holds it. Main thread only.

#include "engine/core/Event.h"

namespace Halvorn {

class Semaphore final {
 public:
  int Value() const { return value_; }
  bool IsLocked() const { return value_ != 0; }
  bool IsUnlocked() const { return value_ == 0; }

  void Raise();
  // Releasing an unheld semaphore is a programming error; the count stays 0.
  void Release();

  Engine::Event<Semaphore> Locked;
  Engine::Event<Semaphore> Unlocked;

 private:
  int value_ = 0;
};

}  // namespace Halvorn
