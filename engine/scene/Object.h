#pragma once
// Base of every scene object (GameObject, Component). The scene system owns each object; code that
// keeps a reference across frames keeps a Handle<T>, which reads as null once the object has been
// destroyed.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Component;
class GameObject;
class Object;
class SceneManager;
class Transform;

namespace detail {
// Shared by an object and every handle to it; cleared when the object is freed.
struct ObjectAnchor {
  Object* object = nullptr;
};
}  // namespace detail

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  // A component's name is its GameObject's.
  virtual const std::string& Name() const { return name_; }
  virtual void SetName(std::string name) { name_ = std::move(name); }
  // Unique for the life of the process; never reused.
  int InstanceId() const { return instanceId_; }

  // Marks the object for destruction at the end of the frame; from now on it gets no callbacks
  // other than its disable and destroy callbacks. Destroying a GameObject destroys its children;
  // destroying a Transform is refused (destroy its GameObject).
  static void Destroy(Object* object);
  static void Destroy(Object& object) { Destroy(&object); }
  // Moves a root object, with its children, into the scene that survives single-mode loads.
  static void DontDestroyOnLoad(GameObject& object);
  // Clones an object with its components and children. The clone is named "<name>(Clone)", goes
  // into the active scene (or under `parent`) and receives its creation callbacks once it is
  // complete. With worldPositionStays the clone keeps the original's world pose under `parent`.
  static GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr,
                                 bool worldPositionStays = false);
  // Clones the component's object and returns the clone's matching component.
  template <typename T>
  static T& Instantiate(const T& original, Transform* parent = nullptr, bool worldPositionStays = false);

  // Active components of type T in the loaded scenes, in scene order, then hierarchy order, then
  // component order. Objects already marked for destruction are skipped.
  template <typename T>
  static T* FindFirstObjectOfType(bool includeInactive = false) {
    std::vector<Component*> found = FindComponents(&IsA<T>, includeInactive, true);
    return found.empty() ? nullptr : static_cast<T*>(found.front());
  }
  template <typename T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> result;
    for (Component* c : FindComponents(&IsA<T>, includeInactive, false)) result.push_back(static_cast<T*>(c));
    return result;
  }

  bool IsDestroyRequested() const { return destroyRequested_; }

 protected:
  explicit Object(std::string name);

 private:
  friend class SceneManager;
  friend class Lifecycle;
  template <typename T>
  friend class Handle;

  using Match = bool (*)(const Component*);
  template <typename T>
  static bool IsA(const Component* c) {
    return dynamic_cast<const T*>(c) != nullptr;
  }
  static std::vector<Component*> FindComponents(Match match, bool includeInactive, bool firstOnly);

  std::string name_;
  int instanceId_;
  bool destroyRequested_ = false;
  std::shared_ptr<detail::ObjectAnchor> anchor_;
};

}  // namespace Engine
