#pragma once
// The scene host service: a persistent scene object "SceneBehaviourHost" whose component hands the
// engine's callbacks to plain objects, runs their delayed calls and routines, and drains the
// framework's main-thread queue each frame (and once when the service is constructed, so work
// queued before it existed runs at start-up). The host lives from Initialize to Deinitialize and
// survives scene loads; routines stop with it.

#include <cstdint>
#include <map>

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

  Engine::RoutineHandle StartRoutine(Engine::Routine routine) override;
  Engine::RoutineHandle StartRoutine(Engine::Routine routine, RoutineCallback callback) override;
  void StopRoutine(const Engine::RoutineHandle& routine) override;

  // The host component; null before Initialize and once its object is gone or going.
  HostSceneBehaviour* Behaviour() const;

 protected:
  void OnInitialize() override;
  void OnDeinitialize() override;

 private:
  DelayedCallHandle Schedule(Callback callback, float time, bool realtime);

  Engine::Handle<HostSceneBehaviour> behaviour_;
  // A pending delayed call -> the routine that waits and then calls it.
  std::map<std::uint64_t, Engine::RoutineHandle> invokeAfterCallbackMap_;
  std::uint64_t nextCall_ = 0;
  Engine::ConnectionGroup forwarding_;
};

}  // namespace Halvorn::Hostix
