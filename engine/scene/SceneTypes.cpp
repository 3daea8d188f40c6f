#include "engine/scene/SceneTypes.h"

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/EventBindings.h"

namespace Engine {

void RegisterSceneTypes() {
  TypeModule module("Engine");
  Types::Register<Vector3>("Engine.Vector3").Field("x", &Vector3::x).Field("y", &Vector3::y).Field("z", &Vector3::z);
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
  Types::Register<GameObject>("Engine.GameObject").Base<Object>().NoFactory().Method("SetActive", &GameObject::SetActive);
  Types::Register<Component>("Engine.Component").Base<Object>().Abstract().Method("SetEnabled", &Component::SetEnabled);
  Types::Register<Transform>("Engine.Transform").Base<Component>().NoFactory();
  Types::Register<EventBindings>("Engine.EventBindings");
  RegisterHandle<Object>();
  RegisterHandle<GameObject>();
  RegisterHandle<Component>();
  RegisterHandle<Transform>();
}

}  // namespace Engine
