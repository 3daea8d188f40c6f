#include "framework/core/hostix/SceneBehaviourHostService.h"

#include <stdexcept>

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Log.h"
#include "framework/core/ThreadUtility.h"

namespace Halvorn::Hostix {
namespace {

// Ends at the first resumption at which the frame times seen since the start (the frame of the
// call included) add up to `time`. A time of zero or less (or not a number) has nothing to add
// up and ends at the next frame; a frame time of 0 (time scale 0 on game time) only waits.
Routine Wait(float time, bool realtime) {
  if (!(time > 0)) {
    co_yield NextFrame{};
    co_return;
  }
  double progress = 0;
  while (progress < 1) {
    progress += (realtime ? Engine::Time::UnscaledDeltaTime() : Engine::Time::DeltaTime()) / time;
    co_yield NextFrame{};
  }
}

}  // namespace

SceneBehaviourHostService::SceneBehaviourHostService() { Utility::ThreadUtility::InvokeAwaitingCallbacks(); }

SceneBehaviourHostService::~SceneBehaviourHostService() {
  // The wrappers call back into this service; none may resume after it.
  if (HostSceneBehaviour* host = Behaviour()) host->Routines().StopAll();
}

HostSceneBehaviour* SceneBehaviourHostService::Behaviour() const {
  HostSceneBehaviour* host = behaviour_.Get();
  if (!host || host->IsDestroyRequested() || host->GetGameObject().IsDestroyRequested()) return nullptr;
  return host;
}

void SceneBehaviourHostService::OnInitialize() {
  Engine::GameObject& object = Engine::GameObject::Create(HostObjectName);
  HostSceneBehaviour& host = object.AddComponent<HostSceneBehaviour>();
  Engine::Object::DontDestroyOnLoad(object);
  behaviour_ = &host;
  // Connected to the component, so they end with it (its final Disable included).
  forwarding_.Clear();
  forwarding_ += host.FrameTick.Connect([this] { FrameTick.Raise(); });
  forwarding_ += host.LateFrameTick.Connect([this] { LateFrameTick.Raise(); });
  forwarding_ += host.ApplicationPause.Connect([this](bool paused) { ApplicationPause.Raise(paused); });
  forwarding_ += host.ApplicationFocus.Connect([this](bool focused) { ApplicationFocus.Raise(focused); });
  forwarding_ += host.ApplicationQuit.Connect([this] { ApplicationQuit.Raise(); });
  forwarding_ += host.Disable.Connect([this] { Disable.Raise(); });
}

void SceneBehaviourHostService::OnDeinitialize() {
  HostSceneBehaviour* host = Behaviour();
  if (!host) return;
  host->Routines().StopAll();
  callbackRoutinesMap_.clear();
  Engine::Object::Destroy(host->GetGameObject());
}

RoutineHandle SceneBehaviourHostService::StartRoutine(Routine routine) {
  HostSceneBehaviour* host = Behaviour();
  if (!host) return {};
  return host->Routines().Start(std::move(routine));
}

RoutineHandle SceneBehaviourHostService::StartRoutine(Routine routine, RoutineCallback callback) {
  HostSceneBehaviour* host = Behaviour();
  if (!host || !routine) return {};
  if (!callback) {
    Exceptions::Throw(std::invalid_argument("StartRoutine needs a completion callback."));
    return {};
  }
  const std::uint64_t serial = ++nextSerial_;
  Routine wrapper = RunThenCall(routine, std::move(callback), serial);
  callbackRoutinesMap_.insert_or_assign(routine, Wrapper{wrapper, serial});
  return host->Routines().Start(std::move(wrapper));
}

Routine SceneBehaviourHostService::RunThenCall(Routine routine, RoutineCallback callback, std::uint64_t serial) {
  co_yield routine;
  callback(routine);
  // Only this wrapper's own entry: a later start of the same routine may have replaced it.
  auto entry = callbackRoutinesMap_.find(routine);
  if (entry != callbackRoutinesMap_.end() && entry->second.serial == serial) callbackRoutinesMap_.erase(entry);
}

void SceneBehaviourHostService::StopRoutine(const Routine& routine) {
  HostSceneBehaviour* host = Behaviour();
  if (!host || !routine) return;
  auto entry = callbackRoutinesMap_.find(routine);
  if (entry != callbackRoutinesMap_.end()) {
    const Routine wrapper = entry->second.routine;
    callbackRoutinesMap_.erase(entry);
    host->Routines().Stop(wrapper);
  }
  host->Routines().Stop(routine);
}

DelayedCallHandle SceneBehaviourHostService::InvokeAfterRealtime(Callback callback, float time) {
  return Schedule(std::move(callback), time, true);
}

DelayedCallHandle SceneBehaviourHostService::InvokeAfter(Callback callback, float time) {
  return Schedule(std::move(callback), time, false);
}

DelayedCallHandle SceneBehaviourHostService::Schedule(Callback callback, float time, bool realtime) {
  if (!callback) return {};
  const std::uint64_t id = ++nextSerial_;
  Routine wait = Wait(time, realtime);
  invokeAfterCallbackMap_.insert_or_assign(id, wait);
  const RoutineHandle started = StartRoutine(wait, [this, id, callback = std::move(callback)](Routine) {
    invokeAfterCallbackMap_.erase(id);
    callback();
  });
  if (!started) {
    invokeAfterCallbackMap_.erase(id);
    return {};
  }
  return DelayedCallHandle(id);
}

void SceneBehaviourHostService::CancelInvokeAfter(const DelayedCallHandle& call) {
  auto entry = invokeAfterCallbackMap_.find(call.Id());
  if (entry == invokeAfterCallbackMap_.end()) {
    Log::Warning("Could not find delegate. Impossible to cancel invokation.");
    return;
  }
  const Routine wait = entry->second;
  invokeAfterCallbackMap_.erase(entry);
  StopRoutine(wait);
}

}  // namespace Halvorn::Hostix
