/*
 * Passes the engine's callbacks on as events. In Update, FrameTick subscribers run ahead of the
 * queued main-thread work, such as the completion callbacks that worker threads post after a file
 * write.
 */
#include "framework/core/hostix/HostSceneBehaviour.h"

#include "framework/core/threads/ThreadUtility.h"

namespace Halvorn::Hostix {

void HostSceneBehaviour::Update() {
  FrameTick.Raise();
  Utility::ThreadUtility::InvokeAwaitingCallbacks();
}

void HostSceneBehaviour::LateUpdate() { LateFrameTick.Raise(); }

void HostSceneBehaviour::OnApplicationPause(bool paused) { ApplicationPause.Raise(paused); }

void HostSceneBehaviour::OnApplicationFocus(bool focused) { ApplicationFocus.Raise(focused); }

void HostSceneBehaviour::OnApplicationQuit() { ApplicationQuit.Raise(); }

void HostSceneBehaviour::OnDisable() { Disable.Raise(); }

}  // namespace Halvorn::Hostix
