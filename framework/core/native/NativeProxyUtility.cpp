/*
 * Keeps one process-wide registry of receiver components, keyed by component type and then by
 * name, holding handles to scene objects. GetOrAdd returns a live entry or builds a new object
 * under the shared parent, while Remove drops the entry and requests the object's destruction. An
 * entry whose object is gone or about to go counts as missing.
 */
#include "framework/core/native/NativeProxyUtility.h"

#include <map>

#include "engine/scene/Handle.h"
#include "framework/core/native/NativeProxyEndpoint.h"

namespace Halvorn::Native {
namespace {

using NameMap = std::map<std::string, Engine::Handle<Engine::Component>, std::less<>>;

struct Registry {
  Engine::Handle<Engine::GameObject> parent;
  std::map<std::type_index, NameMap> proxies;
};

Registry& State() {
  static Registry registry;
  return registry;
}

// Alive: not freed, and not about to be.
bool IsAlive(const Engine::Component* component) {
  return component && !component->IsDestroyRequested() && !component->GetGameObject().IsDestroyRequested();
}

}  // namespace

Engine::GameObject& NativeProxyUtility::NativeProxyParent() {
  Registry& registry = State();
  Engine::GameObject* parent = registry.parent.Get();
  // A parent already marked for destruction is treated as missing, so new receivers are not
  // attached to an object about to go.
  if (parent && !parent->IsDestroyRequested()) return *parent;
  Engine::GameObject& created = Engine::GameObject::Create(NativeProxyParentName);
  Engine::Object::DontDestroyOnLoad(created);
  created.GetTransform().SetPositionAndRotation(Engine::Vector3(), Engine::Quaternion::Identity());
  // The pump sits on the kept parent, so posted messages are still delivered after a scene change.
  created.AddComponent<NativeMessagePump>();
  registry.parent = &created;
  return created;
}

Engine::Component* NativeProxyUtility::Find(std::type_index type, std::string_view name) {
  Registry& registry = State();
  auto names = registry.proxies.find(type);
  if (names == registry.proxies.end()) return nullptr;
  auto entry = names->second.find(name);
  if (entry == names->second.end()) return nullptr;
  Engine::Component* component = entry->second.Get();
  return IsAlive(component) ? component : nullptr;
}

Engine::Component& NativeProxyUtility::GetOrAdd(std::type_index type, std::string name, ComponentClass main,
                                                const ErasedInitializer& initializer,
                                                const std::vector<ComponentClass>& additionalComponents) {
  if (Engine::Component* existing = Find(type, name)) return *existing;

  Engine::GameObject& object = Engine::GameObject::Create(name);
  object.SetActive(false);
  Engine::Component& component = main.AddTo(object);
  for (const ComponentClass& additional : additionalComponents) additional.AddTo(object);
  object.GetTransform().SetParent(&NativeProxyParent().GetTransform(), false);
  object.GetTransform().SetLocalPosition(Engine::Vector3());
  // Stored before the initializer runs, so a nested request for the same type and name finds this
  // component instead of building a second one. Assigning also replaces a stale handle left by a
  // destroyed object.
  State().proxies[type].insert_or_assign(std::move(name), Engine::Handle<Engine::Component>(&component));

  if (initializer) {
    Components all;
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) all.push_back(&object.ComponentAt(i));
    initializer(component, all);
  }
  // Added after the initializer, so the endpoint is not in the component list handed over, and
  // activated last, so it also collects method names from components the initializer added.
  object.AddComponent<NativeProxyEndpoint>();
  object.SetActive(true);
  return component;
}

bool NativeProxyUtility::Remove(std::type_index type, std::string_view name) {
  Registry& registry = State();
  auto names = registry.proxies.find(type);
  if (names == registry.proxies.end()) return false;
  auto entry = names->second.find(name);
  if (entry == names->second.end()) return false;
  // Read before the erase, which invalidates the iterator. The entry goes even when its object is
  // already dead, and the result is then false.
  Engine::Component* component = entry->second.Get();
  names->second.erase(entry);
  if (!IsAlive(component)) return false;
  Engine::Object::Destroy(component->GetGameObject());
  return true;
}

void NativeProxyUtility::ResetForTests() { State() = Registry(); }

}  // namespace Halvorn::Native
