#pragma once
// The scene host service: a persistent scene object "SceneBehaviourHost" whose component hands the
// engine's callbacks to plain objects, runs their delayed calls and routines, and drains the
// framework's main-thread queue each frame (and once when the service is constructed, so work
// queued before it existed runs at start-up). The host lives from Initialize to Deinitialize and
// survives scene loads; routines stop with it.

#include <cstdint>
#include <map>
#include <unordered_map>

#include "engine/scene/Handle.h"
#include "framework/core/hostix/HostSceneBehaviour.h"
#include "framework/core/services/CoreService.h"
#include "framework/core/services/ISceneBehaviourHostService.h"

namespace Halvorn::Hostix {

class SceneBehaviourHostService final : public CoreService, public ISceneBehaviourHostService {
 public:
  static constexpr const char* HostObjectName = "SceneBehaviourHost";

  SceneBehaviourHostService();
  ~SceneBehaviourHostService() override;

  DelayedCallHandle InvokeAfterRealtime(Callback callback, float time) override;
  DelayedCallHandle InvokeAfter(Callback callback, float time) override;
  void CancelInvokeAfter(const DelayedCallHandle& call) override;

  RoutineHandle StartRoutine(Routine routine) override;
  RoutineHandle StartRoutine(Routine routine, RoutineCallback callback) override;
  void StopRoutine(const Routine& routine) override;

  // The host component; null before Initialize and once its object is gone or going.
  HostSceneBehaviour* Behaviour() const;

 protected:
  void OnInitialize() override;
  void OnDeinitialize() override;

 private:
  struct Wrapper {
    Routine routine;
    std::uint64_t serial = 0;
  };

  DelayedCallHandle Schedule(Callback callback, float time, bool realtime);
  Routine RunThenCall(Routine routine, RoutineCallback callback, std::uint64_t serial);

  Engine::Handle<HostSceneBehaviour> behaviour_;
  // A caller's routine -> the wrapper that runs it and then calls its completion callback.
  std::unordered_map<Routine, Wrapper, RoutineHash> callbackRoutinesMap_;
  // A pending delayed call -> its wait routine.
  std::map<std::uint64_t, Routine> invokeAfterCallbackMap_;
  std::uint64_t nextSerial_ = 0;
  Engine::ConnectionGroup forwarding_;
};

}  // namespace Halvorn::Hostix
