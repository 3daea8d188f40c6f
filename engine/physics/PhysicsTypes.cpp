/*
 * Describes the physics components, their enums and the wheel friction curve to the type system,
 * tying a text name to each registered value, field and method. Enums and shared bases are
 * registered ahead of the types that build on them. RegisterPhysicsTypes can name private members
 * because the classes make it a friend. Fields are bound straight to the data members, so a value
 * written through them does not pass through the class's setters.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/SpringJoint.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/SceneTypes.h"

namespace Engine {

void RegisterPhysicsTypes() {
  // Marked as flags because several constraints can be combined in one value.
  // CollisionDetectionMode below has no such mark and holds a single choice.
  Types::RegisterEnum<RigidBodyConstraints>("Engine.RigidBodyConstraints")
      .Flags()
      .Value("None", RigidBodyConstraints::None)
      .Value("FreezePositionX", RigidBodyConstraints::FreezePositionX)
      .Value("FreezePositionY", RigidBodyConstraints::FreezePositionY)
      .Value("FreezePositionZ", RigidBodyConstraints::FreezePositionZ)
      .Value("FreezeRotationX", RigidBodyConstraints::FreezeRotationX)
      .Value("FreezeRotationY", RigidBodyConstraints::FreezeRotationY)
      .Value("FreezeRotationZ", RigidBodyConstraints::FreezeRotationZ)
      .Value("FreezePosition", RigidBodyConstraints::FreezePosition)
      .Value("FreezeRotation", RigidBodyConstraints::FreezeRotation)
      .Value("FreezeAll", RigidBodyConstraints::FreezeAll);
  Types::RegisterEnum<CollisionDetectionMode>("Engine.CollisionDetectionMode")
      .Value("Discrete", CollisionDetectionMode::Discrete)
      .Value("Continuous", CollisionDetectionMode::Continuous);

  // The text names stand apart from the C++ ones: "collisionDetection" is bound to detection_.
  // Renaming a member therefore leaves the registered name as it is, while changing the string
  // changes the name that users of the type system look up.
  RegisterComponent<RigidBody>("Engine.RigidBody")
      .Base<Component>()
      .Field("mass", &RigidBody::mass_)
      .Field("drag", &RigidBody::drag_)
      .Field("angularDrag", &RigidBody::angularDrag_)
      .Field("maxAngularVelocity", &RigidBody::maxAngularVelocity_)
      .Field("useGravity", &RigidBody::useGravity_)
      .Field("isKinematic", &RigidBody::isKinematic_)
      .Field("detectCollisions", &RigidBody::detectCollisions_)
      .Field("interpolate", &RigidBody::interpolate_)
      .Field("constraints", &RigidBody::constraints_)
      .Field("collisionDetection", &RigidBody::detection_)
      .Field("velocity", &RigidBody::velocity_)
      .Field("angularVelocity", &RigidBody::angularVelocity_)
      .Method("Sleep", &RigidBody::Sleep)
      .Method("WakeUp", &RigidBody::WakeUp);

  // Abstract, since only the concrete shapes below are meant to be created. The four fields here
  // are common to them all, and each refers to them through Base<Collider>, so a field added here
  // need not be repeated per shape.
  Types::Register<Collider>("Engine.Collider")
      .Base<Component>()
      .Abstract()
      .Field("isTrigger", &Collider::isTrigger_)
      .Field("center", &Collider::center_)
      .Field("friction", &Collider::friction_)
      .Field("bounciness", &Collider::bounciness_);
  RegisterHandle<Collider>();
  RegisterComponent<BoxCollider>("Engine.BoxCollider").Base<Collider>().Field("size", &BoxCollider::size_);
  RegisterComponent<SphereCollider>("Engine.SphereCollider").Base<Collider>().Field("radius", &SphereCollider::radius_);
  RegisterComponent<CapsuleCollider>("Engine.CapsuleCollider")
      .Base<Collider>()
      .Field("radius", &CapsuleCollider::radius_)
      .Field("height", &CapsuleCollider::height_)
      .Field("direction", &CapsuleCollider::direction_);
  // Binds convex_ itself, so a write through this field does not run SetConvex or its
  // ShapeChanged() call.
  RegisterComponent<MeshCollider>("Engine.MeshCollider").Base<Collider>().Field("convex", &MeshCollider::convex_);

  // A plain struct, with no base and not a component, so it goes through Types::Register. Its
  // members are public and need no friend.
  Types::Register<WheelFrictionCurve>("Engine.WheelFrictionCurve")
      .Field("extremumSlip", &WheelFrictionCurve::extremumSlip)
      .Field("extremumValue", &WheelFrictionCurve::extremumValue)
      .Field("asymptoteSlip", &WheelFrictionCurve::asymptoteSlip)
      .Field("asymptoteValue", &WheelFrictionCurve::asymptoteValue)
      .Field("stiffness", &WheelFrictionCurve::stiffness);
  // The base is Component, not Collider, so the wheel does not get the collider's trigger,
  // friction and bounciness fields. That is also why it registers a "center" of its own.
  RegisterComponent<WheelCollider>("Engine.WheelCollider")
      .Base<Component>()
      .Field("radius", &WheelCollider::radius_)
      .Field("suspensionDistance", &WheelCollider::suspensionDistance_)
      .Field("center", &WheelCollider::center_)
      .Field("spring", &WheelCollider::spring_)
      .Field("damper", &WheelCollider::damper_)
      .Field("targetPosition", &WheelCollider::targetPosition_)
      .Field("forwardFriction", &WheelCollider::forwardFriction_)
      .Field("sidewaysFriction", &WheelCollider::sidewaysFriction_)
      .Field("motorTorque", &WheelCollider::motorTorque_)
      .Field("brakeTorque", &WheelCollider::brakeTorque_)
      .Field("steerAngle", &WheelCollider::steerAngle_);
  // Field names belong to their type: "spring" and "damper" are also used by WheelCollider, where
  // they are bound to that class's own members.
  RegisterComponent<SpringJoint>("Engine.SpringJoint")
      .Base<Component>()
      .Field("anchor", &SpringJoint::anchor_)
      .Field("connectedBody", &SpringJoint::connectedBody_)
      .Field("connectedAnchor", &SpringJoint::connectedAnchor_)
      .Field("spring", &SpringJoint::spring_)
      .Field("damper", &SpringJoint::damper_)
      .Field("minDistance", &SpringJoint::minDistance_)
      .Field("maxDistance", &SpringJoint::maxDistance_);
}

}  // namespace Engine
