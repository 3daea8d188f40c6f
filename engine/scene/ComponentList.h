#pragma once
// A list of components that a frame pass visits in order. Each component remembers its position,
// so removal is O(1) (the slot is cleared) and the list closes its gaps when no pass is running.
// Safe to change while it is being visited: removed components are skipped, added ones wait for
// the next pass (or join the current one with ForEachIncludingAdded).

#include <cstddef>
#include <vector>

#include "engine/scene/Component.h"

namespace Engine {

class ComponentList {
 public:
  // `slot` picks which of the component's list positions this list uses.
  explicit ComponentList(int slot) : slot_(slot) {}

  bool Contains(const Component& c) const { return c.listSlot_[slot_] >= 0; }
  std::size_t Size() const { return items_.size() - holes_; }

  void Add(Component& c) {
    if (Contains(c)) return;
    c.listSlot_[slot_] = static_cast<int>(items_.size());
    items_.push_back(&c);
  }
  void Remove(Component& c) {
    const int index = c.listSlot_[slot_];
    if (index < 0) return;
    items_[static_cast<std::size_t>(index)] = nullptr;
    c.listSlot_[slot_] = -1;
    ++holes_;
  }

  template <typename Visit>
  void ForEach(Visit&& visit) {
    ++visiting_;
    const std::size_t count = items_.size();
    for (std::size_t i = 0; i < count; ++i)
      if (Component* c = items_[i]) visit(*c);
    Done();
  }
  template <typename Visit>
  void ForEachIncludingAdded(Visit&& visit) {
    ++visiting_;
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (Component* c = items_[i]) visit(*c);
    Done();
  }

 private:
  void Done() {
    if (--visiting_ == 0 && holes_ > 0) Compact();
  }
  void Compact() {
    std::size_t out = 0;
    for (Component* c : items_) {
      if (!c) continue;
      c->listSlot_[slot_] = static_cast<int>(out);
      items_[out++] = c;
    }
    items_.resize(out);
    holes_ = 0;
  }

  int slot_;
  int visiting_ = 0;
  std::size_t holes_ = 0;
  std::vector<Component*> items_;
};

}  // namespace Engine
