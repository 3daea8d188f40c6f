#include "framework/core/hostix/SceneBehaviourHostService.h"

#include <stdexcept>

#include "engine/scene/GameObject.h"
#include "framework/core/Exceptions.h"
#include "framework/core/logging/Log.h"
#include "framework/core/threads/ThreadUtility.h"

namespace Halvorn::Hostix {
namespace {

// Waits `time` seconds of its clock from the frame it starts in. A time of zero or less (or not a
// number) has nothing to wait for and ends at the next frame.
Engine::Routine Wait(float time, bool realtime) {
  if (!(time > 0)) {
    co_yield Engine::NextFrame{};
  } else if (realtime) {
    co_yield Engine::WaitForSecondsRealtime{time};
  } else {
    co_yield Engine::WaitForSeconds{time};
  }
}

// Runs `routine` to its end, then reports it. A stop ends both before the report.
Engine::Routine RunThenCall(Engine::Routine routine, ISceneBehaviourHostService::RoutineCallback callback) {
  co_yield std::move(routine);
  callback();
}

}  // namespace

SceneBehaviourHostService::SceneBehaviourHostService() { Utility::ThreadUtility::InvokeAwaitingCallbacks(); }

SceneBehaviourHostService::~SceneBehaviourHostService() {
  // Delayed calls call back into this service; none may run after it.
  if (HostSceneBehaviour* host = Behaviour()) host->StopAllRoutines();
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
  forwarding_ += host.FrameTick.Connect([this] { Raise(FrameTick); });
  forwarding_ += host.LateFrameTick.Connect([this] { Raise(LateFrameTick); });
  forwarding_ += host.ApplicationPause.Connect([this](bool paused) { Raise(ApplicationPause, paused); });
  forwarding_ += host.ApplicationFocus.Connect([this](bool focused) { Raise(ApplicationFocus, focused); });
  forwarding_ += host.ApplicationQuit.Connect([this] { Raise(ApplicationQuit); });
  forwarding_ += host.Disable.Connect([this] { Raise(Disable); });
}

void SceneBehaviourHostService::OnDeinitialize() {
  HostSceneBehaviour* host = Behaviour();
  if (!host) return;
  host->StopAllRoutines();
  Engine::Object::Destroy(host->GetGameObject());
}

Engine::RoutineHandle SceneBehaviourHostService::StartRoutine(Engine::Routine routine) {
  HostSceneBehaviour* host = Behaviour();
  if (!host) return {};
  return host->StartRoutine(std::move(routine));
}

Engine::RoutineHandle SceneBehaviourHostService::StartRoutine(Engine::Routine routine, RoutineCallback callback) {
  HostSceneBehaviour* host = Behaviour();
  if (!host || !routine.Valid()) return {};
  if (!callback) {
    Exceptions::Throw(std::invalid_argument("StartRoutine needs a completion callback."));
    return {};
  }
  return host->StartRoutine(RunThenCall(std::move(routine), std::move(callback)));
}

void SceneBehaviourHostService::StopRoutine(const Engine::RoutineHandle& routine) {
  if (HostSceneBehaviour* host = Behaviour()) host->StopRoutine(routine);
}

DelayedCallHandle SceneBehaviourHostService::InvokeAfterRealtime(Callback callback, float time) {
  return Schedule(std::move(callback), time, true);
}

DelayedCallHandle SceneBehaviourHostService::InvokeAfter(Callback callback, float time) {
  return Schedule(std::move(callback), time, false);
}

DelayedCallHandle SceneBehaviourHostService::Schedule(Callback callback, float time, bool realtime) {
  if (!callback) return {};
  const std::uint64_t id = ++nextCall_;
  // Its completion removes only its own entry, whatever else is pending for the same function.
  const Engine::RoutineHandle started = StartRoutine(Wait(time, realtime), [this, id, callback = std::move(callback)] {
    invokeAfterCallbackMap_.erase(id);
    callback();
  });
  if (!started.IsRunning()) return {};
  invokeAfterCallbackMap_.insert_or_assign(id, started);
  return DelayedCallHandle(id);
}

void SceneBehaviourHostService::CancelInvokeAfter(const DelayedCallHandle& call) {
  auto entry = invokeAfterCallbackMap_.find(call.Id());
  if (entry == invokeAfterCallbackMap_.end()) {
    Log::Warning("Could not find delegate. Impossible to cancel invokation.");
    return;
  }
  const Engine::RoutineHandle wait = entry->second;
  invokeAfterCallbackMap_.erase(entry);
  StopRoutine(wait);
}

}  // namespace Halvorn::Hostix
