#pragma once
// The routines the ads providers wait with, run on a component of theirs: a call after the next
// frame's Update, or after some seconds of real time (unscaled, so a paused game still waits the
// same). A routine, and its call, ends with its component.

#include <functional>

#include "engine/scene/Routine.h"

namespace Tarnwick::HyperCasual::ProviderWaits {

Engine::Routine AfterFrame(std::function<void()> call);
Engine::Routine AfterSecondsRealtime(float seconds, std::function<void()> call);

}  // namespace Tarnwick::HyperCasual::ProviderWaits
