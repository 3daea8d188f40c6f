#pragma once
// Named receiver objects for callbacks from native code. For a component class and an object
// name, GetOrAddNativeProxy creates at most once a scene object of that name carrying the
// component, under one parent object that survives scene loads; native messages sent to that name
// reach the object's components by method name (see NativeProxyEndpoint.h). The same name under
// two component classes gives two objects. A receiver whose object was destroyed elsewhere is
// created again by the next request. Main thread only: it creates and destroys scene objects.

#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/scene/GameObject.h"

namespace Halvorn::Native {

// A component class to add to a new receiver object: ComponentClass::Of<Banner>().
class ComponentClass {
 public:
  template <class T>
  static ComponentClass Of() {
    static_assert(std::is_base_of_v<Engine::Component, T>, "ComponentClass::Of<T>: T must be a component type");
    return ComponentClass([](Engine::GameObject& object) -> Engine::Component& { return object.AddComponent<T>(); });
  }
  Engine::Component& AddTo(Engine::GameObject& object) const { return add_(object); }

 private:
  using Add = Engine::Component& (*)(Engine::GameObject&);
  explicit ComponentClass(Add add) : add_(add) {}
  Add add_;
};

class NativeProxyUtility {
 public:
  static constexpr const char* NativeProxyParentName = "NativeProxyParent";

  using Components = std::vector<Engine::Component*>;
  template <class T>
  using Initializer = std::function<void(T& component, const Components& allComponents)>;

  // The parent of every receiver, created (at the origin, kept across scene loads) when missing.
  static Engine::GameObject& NativeProxyParent();

  // The T registered under `name`, created when missing: the object is built inactive with T and
  // then one component of each additional class, placed under the parent at local position zero,
  // handed to `initializer` (when given) with all its components, and only then activated, so the
  // components' own start-up runs after the initializer.
  template <class T>
  static T& GetOrAddNativeProxy(std::string name, const std::vector<ComponentClass>& additionalComponents = {}) {
    return GetOrAddNativeProxy<T>(std::move(name), Initializer<T>(), additionalComponents);
  }
  template <class T>
  static T& GetOrAddNativeProxy(std::string name, const Initializer<T>& initializer,
                                const std::vector<ComponentClass>& additionalComponents = {}) {
    ErasedInitializer erased;
    if (initializer)
      erased = [&initializer](Engine::Component& c, const Components& all) { initializer(static_cast<T&>(c), all); };
    Engine::Component& component =
        GetOrAdd(typeid(T), std::move(name), ComponentClass::Of<T>(), erased, additionalComponents);
    return static_cast<T&>(component);
  }

  // Whether a live receiver was removed (its object is destroyed at the end of the frame).
  template <class T>
  static bool RemoveNativeProxy(std::string_view name) {
    return Remove(typeid(T), name);
  }

  // The live T registered under `name`, or null.
  template <class T>
  static T* GetNativeProxy(std::string_view name) {
    return static_cast<T*>(Find(typeid(T), name));
  }

  // Forgets the parent and every registration, destroying nothing.
  static void ResetForTests();

 private:
  using ErasedInitializer = std::function<void(Engine::Component&, const Components&)>;

  static Engine::Component* Find(std::type_index type, std::string_view name);
  static Engine::Component& GetOrAdd(std::type_index type, std::string name, ComponentClass main,
                                     const ErasedInitializer& initializer,
                                     const std::vector<ComponentClass>& additionalComponents);
  static bool Remove(std::type_index type, std::string_view name);
};

}  // namespace Halvorn::Native
