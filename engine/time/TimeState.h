#pragma once
// The values behind Time, shared by Time.cpp and FrameTimer.cpp only.

#include <cstdint>

#include "engine/time/Clock.h"
#include "engine/time/Time.h"

namespace Engine {

struct Time::State {
  float deltaTime = 0;
  float smoothDeltaTime = 0;
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  double scaledTime = 0;
  double unscaledTime = 0;
  float fixedDeltaTime = 0.02f;
  double fixedTime = 0;
  std::int64_t frameCount = 0;
  bool inFixedStep = false;
  // Where RealtimeSinceStartup reads; the owning FrameTimer sets and clears it.
  const IClock* realtimeClock = nullptr;
  Duration realtimeStart{};
};

}  // namespace Engine
