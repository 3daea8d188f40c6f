/*
 * Keeps components in joining order in items_, with index_ mapping each to its slot, so joining
 * and leaving need no search. Leaving only blanks the slot; Compact closes the gaps later.
 */
#include "engine/scene/SystemList.h"

#include "engine/scene/SceneManager.h"

namespace Engine {

SystemListBase::SystemListBase(SceneManager& scenes, Match match) : scenes_(&scenes), match_(match) {
  scenes.AddSystemList(*this);
}

SystemListBase::~SystemListBase() {
  if (scenes_) scenes_->RemoveSystemList(*this);
}

void SystemListBase::Insert(Component& component) {
  if (!index_.try_emplace(&component, items_.size()).second) return;
  items_.push_back(&component);
}

// With 10 components left, the sweep comes once items_ has more than 36 slots.
void SystemListBase::Erase(Component& component) {
  auto it = index_.find(&component);
  if (it == index_.end()) return;
  items_[it->second] = nullptr;
  index_.erase(it);
  // Holes are closed in one sweep once they are many, so a removal stays cheap.
  if (visiting_ == 0 && items_.size() > 2 * index_.size() + 16) Compact();
}

// Shifts slots, so it must not run during a visit, which goes by position.
void SystemListBase::Compact() {
  std::size_t out = 0;
  for (Component* c : items_) {
    if (!c) continue;
    index_[c] = out;
    items_[out++] = c;
  }
  items_.resize(out);
}

}  // namespace Engine
