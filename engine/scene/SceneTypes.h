#pragma once
// Registration of the scene system's types, and the helper through which every component type
// registers, so that scene files can create it by name and refer to it:
//
//   Engine::RegisterComponent<Door>("Game.Door")
//       .Base<Engine::Component>()
//       .Field("speed", &Door::speed)
//       .Method("Open", &Door::Open);
//
// Fields of type Handle<T> (T a GameObject or registered component) are references to objects of
// the same file; fields of type EventBindings are bindings to registered methods.

#include <string>
#include <type_traits>

#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

namespace Engine {

// Attribute of a registered component type: adds one to an object.
struct ComponentFactory {
  Component& (*add)(GameObject& object);
};

// Attribute of a registered Transform subclass (a UI rect transform): scene files name it as the
// transform's "type" and the object is made with one.
struct TransformFactory {
  std::unique_ptr<Transform> (*make)();
};

// Attribute of a registered Handle<T> type: what it may refer to and how to point it there.
struct HandleType {
  const TypeInfo* target;
  // Points the handle at `object`, or at the object's first component of the handle's type; false
  // when the object is not of that type and has no such component.
  bool (*assign)(void* handle, Object* object);
  // The object the handle points at, or null.
  Object* (*get)(const void* handle);
};

namespace detail {
template <class T>
bool AssignHandle(void* handle, Object* object) {
  T* target = dynamic_cast<T*>(object);
  if constexpr (std::is_base_of_v<Component, T>) {
    if (!target)
      if (auto* gameObject = dynamic_cast<GameObject*>(object)) target = gameObject->GetComponent<T>();
  }
  if (!target) return false;
  *static_cast<Handle<T>*>(handle) = target;
  return true;
}
template <class T>
Object* GetHandle(const void* handle) {
  return static_cast<const Handle<T>*>(handle)->Get();
}
}  // namespace detail

// Registers Handle<T> so that fields of that type read as references.
template <class T>
void RegisterHandle() {
  Types::Register<Handle<T>>("Engine.Handle`1")
      .template GenericArguments<T>()
      .Attribute(HandleType{&Types::Of<T>(), &detail::AssignHandle<T>, &detail::GetHandle<T>});
}

// Registers a Transform subclass for scene files' "transform": {"type": name, "fields": {...}}.
template <class T>
TypeBuilder<T> RegisterTransform(std::string fullName) {
  static_assert(std::is_base_of_v<Transform, T>, "RegisterTransform<T>: T must derive from Engine::Transform");
  RegisterHandle<T>();
  TypeBuilder<T> builder = Types::Register<T>(std::move(fullName));
  builder.NoFactory().Attribute(TransformFactory{[]() -> std::unique_ptr<Transform> { return std::make_unique<T>(); }});
  return builder;
}

template <class T>
TypeBuilder<T> RegisterComponent(std::string fullName) {
  static_assert(std::is_base_of_v<Component, T>, "RegisterComponent<T>: T must derive from Engine::Component");
  static_assert(std::is_default_constructible_v<T>, "RegisterComponent<T>: T needs a default constructor");
  RegisterHandle<T>();
  TypeBuilder<T> builder = Types::Register<T>(std::move(fullName));
  builder.NoFactory().Attribute(
      ComponentFactory{[](GameObject& object) -> Component& { return object.AddComponent<T>(); }});
  return builder;
}

// Vector2, Vector3, Vector4, Quaternion, Rect, Bounds, LayerMask, Color, GameObject (SetActive is callable), Component,
// Transform, handles to objects and components, EventBindings. Call once at start-up, before any scene is loaded.
void RegisterSceneTypes();

}  // namespace Engine
