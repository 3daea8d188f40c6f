/*
 * Fills the type registry with the engine's value types, its object classes and the handles to
 * them, giving each a name and, where listed, fields and callable methods. Base types are
 * registered ahead of the types that name them, and the handles come last.
 */
#include "engine/scene/SceneTypes.h"

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/scene/EventBindings.h"
#include "engine/scene/LayerMask.h"

namespace Engine {

void RegisterSceneTypes() {
  TypeModule module("Engine");
  Types::Register<Vector2>("Engine.Vector2").Field("x", &Vector2::x).Field("y", &Vector2::y);
  Types::Register<Vector3>("Engine.Vector3").Field("x", &Vector3::x).Field("y", &Vector3::y).Field("z", &Vector3::z);
  Types::Register<Vector4>("Engine.Vector4")
      .Field("x", &Vector4::x)
      .Field("y", &Vector4::y)
      .Field("z", &Vector4::z)
      .Field("w", &Vector4::w);
  Types::Register<Rect>("Engine.Rect")
      .Field("x", &Rect::x)
      .Field("y", &Rect::y)
      .Field("width", &Rect::width)
      .Field("height", &Rect::height);
  Types::Register<Bounds>("Engine.Bounds").Field("center", &Bounds::center).Field("extents", &Bounds::extents);
  Types::Register<LayerMask>("Engine.LayerMask").Field("value", &LayerMask::value);
  Types::Register<Quaternion>("Engine.Quaternion")
      .Field("x", &Quaternion::x)
      .Field("y", &Quaternion::y)
      .Field("z", &Quaternion::z)
      .Field("w", &Quaternion::w);
  Types::Register<Color>("Engine.Color")
      .Field("r", &Color::r)
      .Field("g", &Color::g)
      .Field("b", &Color::b)
      .Field("a", &Color::a);
  Types::Register<Object>("Engine.Object").Abstract();
  // Without a factory here, since game objects are made by the scene manager, which also stores
  // and links them.
  Types::Register<GameObject>("Engine.GameObject")
      .Base<Object>()
      .NoFactory()
      .Method("SetActive", &GameObject::SetActive);
  Types::Register<Component>("Engine.Component").Base<Object>().Abstract().Method("SetEnabled", &Component::SetEnabled);
  Types::Register<Transform>("Engine.Transform").Base<Component>().NoFactory();
  Types::Register<EventBindings>("Engine.EventBindings");
  // RegisterComponent and RegisterTransform add the handle for their own type, so only the types
  // registered directly above need it here. A Component or Transform handle can also be assigned
  // from a GameObject, taking its first matching component.
  RegisterHandle<Object>();
  RegisterHandle<GameObject>();
  RegisterHandle<Component>();
  RegisterHandle<Transform>();
}

}  // namespace Engine
