#pragma once
// An asynchronous scene load or unload: done in a later frame than the one that asked for it.

#include "engine/core/Event.h"

namespace Engine {

class AsyncOperation {
 public:
  bool IsDone() const { return done_; }
  bool Succeeded() const { return succeeded_; }
  float Progress() const { return done_ ? 1.0f : 0.0f; }
  // Raised once, when the operation is done (after the scene's loaded notification).
  Engine::Event<AsyncOperation> Completed;

 private:
  friend class SceneManager;
  void Finish(bool succeeded) {
    done_ = true;
    succeeded_ = succeeded;
    Completed.Raise();
  }

  bool done_ = false;
  bool succeeded_ = false;
};

}  // namespace Engine
