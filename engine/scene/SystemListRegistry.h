#pragma once
// The scene system's side of SystemList: which lists a component belongs to (worked out once per
// concrete component type) and the notices that move components in and out of them. Owned by the
// Lifecycle.

#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Engine {

class Component;
class SystemListBase;

namespace detail {
// The lists that components of one concrete type belong to; recomputed when lists come or go.
struct SystemListsOfKind {
  std::vector<SystemListBase*> lists;
  bool fresh = false;
};
}  // namespace detail

class SystemListRegistry {
 public:
  ~SystemListRegistry();

  // `live` gets every component that may already qualify; those that do join the new list.
  void Add(SystemListBase& list, const std::vector<Component*>& live);
  void Remove(SystemListBase& list);

  // The component's OnEnable was delivered: it joins the lists of its kinds.
  void Joined(Component& component);
  // The component is being disabled or destroyed: it leaves them.
  void Left(Component& component);

 private:
  detail::SystemListsOfKind& EntryFor(Component& component);

  std::vector<SystemListBase*> lists_;
  std::unordered_map<std::type_index, detail::SystemListsOfKind> byType_;  // nodes stay put: components point at them
};

}  // namespace Engine
