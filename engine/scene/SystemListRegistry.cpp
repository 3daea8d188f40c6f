/*
 * Routes components into and out of the system lists. EntryFor holds the matching lists for each
 * concrete type, and Joined and Left walk only those. Adding a list marks the entries stale, and
 * each is rebuilt on its next use.
 */
#include "engine/scene/SystemListRegistry.h"

#include <algorithm>

#include "engine/scene/Component.h"
#include "engine/scene/SystemList.h"

namespace Engine {

// A list that outlives the registry then skips its call to the scene manager on destruction.
SystemListRegistry::~SystemListRegistry() {
  for (SystemListBase* list : lists_) list->scenes_ = nullptr;
}

void SystemListRegistry::Add(SystemListBase& list, const std::vector<Component*>& live) {
  lists_.push_back(&list);
  for (auto& [type, entry] : byType_) entry.fresh = false;
  for (Component* c : live)
    if (c->enableDelivered_ && !c->IsDestroyRequested() && list.match_(*c)) list.Insert(*c);
}

void SystemListRegistry::Remove(SystemListBase& list) {
  std::erase(lists_, &list);
  for (auto& [type, entry] : byType_) std::erase(entry.lists, &list);
}

detail::SystemListsOfKind& SystemListRegistry::EntryFor(Component& c) {
  detail::SystemListsOfKind* entry = c.systemLists_;
  // The entry is cached in the component, so the lookup by type runs once per component.
  if (!entry) entry = c.systemLists_ = &byType_[std::type_index(typeid(c))];
  if (!entry->fresh) {
    entry->lists.clear();
    for (SystemListBase* list : lists_)
      if (list->match_(c)) entry->lists.push_back(list);
    entry->fresh = true;
  }
  return *entry;
}

void SystemListRegistry::Joined(Component& c) {
  if (lists_.empty()) return;
  for (SystemListBase* list : EntryFor(c).lists) list->Insert(c);
}

void SystemListRegistry::Left(Component& c) {
  if (lists_.empty()) return;
  for (SystemListBase* list : EntryFor(c).lists) list->Erase(c);
}

}  // namespace Engine
