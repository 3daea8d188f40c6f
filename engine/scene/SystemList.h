#pragma once
// An engine system's own list of the enabled components of one kind, kept up to date by the scene
// system: a component joins when its OnEnable has been delivered and leaves when it is disabled,
// deactivated or marked for destruction (before its OnDisable runs). Game components override
// OnEnable/OnDisable freely; the list does not depend on them. Nothing walks the scenes per frame.
//
//   class RenderSystem {
//     Engine::SystemList<MeshRenderer> renderers_{scenes};
//     void Draw() { renderers_.ForEach([](MeshRenderer& r) { ... }); }
//   };
//
// A component of a subclass of T is listed too. Changing the list while it is being visited is
// safe: removed components are skipped, added ones wait for the next visit. A list made after
// components exist picks up the enabled ones at once. The list must not outlive its scene system
// (if it does, it simply stays empty).

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/scene/Component.h"

namespace Engine {

class SceneManager;

class SystemListBase {
 public:
  SystemListBase(const SystemListBase&) = delete;
  SystemListBase& operator=(const SystemListBase&) = delete;
  virtual ~SystemListBase();

  std::size_t Size() const { return index_.size(); }
  bool Empty() const { return index_.empty(); }
  bool Contains(const Component& component) const { return index_.count(&component) != 0; }

 protected:
  using Match = bool (*)(const Component&);
  SystemListBase(SceneManager& scenes, Match match);

  template <typename Visit>
  void VisitAll(Visit&& visit) {
    if (visiting_ == 0 && items_.size() != index_.size()) Compact();
    ++visiting_;
    const std::size_t count = items_.size();
    for (std::size_t i = 0; i < count; ++i)
      if (Component* c = items_[i]) visit(*c);
    --visiting_;
  }

 private:
  friend class SystemListRegistry;
  void Insert(Component& component);
  void Erase(Component& component);
  void Compact();

  SceneManager* scenes_;
  Match match_;
  int visiting_ = 0;
  std::vector<Component*> items_;  // in joining order; null where one left during a visit
  std::unordered_map<const Component*, std::size_t> index_;
};

template <typename T>
class SystemList final : public SystemListBase {
 public:
  explicit SystemList(SceneManager& scenes)
      : SystemListBase(scenes, [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }) {}

  // Visits the listed components in the order they joined.
  template <typename Visit>
  void ForEach(Visit&& visit) {
    VisitAll([&](Component& c) { visit(static_cast<T&>(c)); });
  }
};

}  // namespace Engine
