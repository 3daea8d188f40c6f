#pragma once
// Scene-file forms of the physics components and their enumerations:
//
//   {"type": "Engine.RigidBody", "fields": {"mass": 1200, "isKinematic": false,
//     "constraints": "FreezeRotation", "collisionDetection": "Continuous"}}
//   {"type": "Engine.BoxCollider", "fields": {"size": [2, 1, 4], "center": [0, 0.5, 0], "isTrigger": true}}
//   {"type": "Engine.WheelCollider", "fields": {"radius": 0.35, "suspensionDistance": 0.2,
//     "sidewaysFriction": {"extremumSlip": 0.2, "extremumValue": 1, "asymptoteSlip": 0.5,
//                          "asymptoteValue": 0.75, "stiffness": 1}}}
//   {"type": "Engine.SpringJoint", "fields": {"connectedBody": "car", "connectedAnchor": [0, 0, 1],
//     "spring": 2000, "damper": 5}}
//
// Values a body or collider cannot take (not finite, a mass of 0 or less, a negative size, an
// empty mesh, a wheel radius of 0 or less, a friction curve slip of 0 or less, a joint connected to
// its own body) fail the load naming the file, the object and the field. Call once at start-up,
// after RegisterSceneTypes.

namespace Engine {

void RegisterPhysicsTypes();

}  // namespace Engine
