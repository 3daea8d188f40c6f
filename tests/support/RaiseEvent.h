#pragma once
// Raises an object's event from a test, standing in for its owner: a fake's scene host ticking,
// a provider reporting a conflict. Production code raises only its own events.

#include <utility>

#include "engine/core/Event.h"

namespace Halvorn::Testing {

template <class Owner>
struct StandInRaiser : Engine::EventSource<Owner> {
  using Engine::EventSource<Owner>::Raise;
};

template <class Owner, class... Args, class... CallArgs>
void RaiseEvent(const Engine::Event<Owner, Args...>& event, CallArgs&&... args) {
  StandInRaiser<Owner>::Raise(event, std::forward<CallArgs>(args)...);
}

}  // namespace Halvorn::Testing
