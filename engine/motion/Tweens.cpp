/*
 * Reports refused values and creates empty sequences that are linked through their owner.
 */
#include "engine/motion/Tweens.h"

#include "engine/core/Diagnostics.h"
#include "engine/motion/SequenceCore.h"
#include "engine/scene/Object.h"

namespace Engine {

Tween detail::RefuseValue(const Object* target) {
  const std::string who = target ? "'" + target->Name() + "'" : "a tween without a linked object";
  Diagnostics::Error("Tween of " + who + ": its start or end value is not a finite number; not started");
  return Tween();
}

Sequence Tweens::CreateSequence(const Object* owner) {
  auto core = std::make_shared<detail::SequenceCore>();
  if (owner) {
    core->owner.Set(*owner);
  }
  // Start gets a copy of the pointer because the returned handle needs it too; the owner is set
  // before this.
  Motion::Start(core, 0, nullptr);
  return Sequence(std::move(core));
}

}  // namespace Engine
