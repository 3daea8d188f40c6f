#pragma once
// Scene-file forms of the physics components and their enumerations:
//
//   {"type": "Engine.RigidBody", "fields": {"mass": 1200, "isKinematic": false,
//     "constraints": "FreezeRotation", "collisionDetection": "Continuous"}}
//   {"type": "Engine.BoxCollider", "fields": {"size": [2, 1, 4], "center": [0, 0.5, 0], "isTrigger": true}}
//
// Values a body or collider cannot take (not finite, a mass of 0 or less, a negative size, an
// empty mesh) fail the load naming the file, the object and the field. Call once at start-up,
// after RegisterSceneTypes.

namespace Engine {

void RegisterPhysicsTypes();

}  // namespace Engine
