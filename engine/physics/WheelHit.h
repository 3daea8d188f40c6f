#pragma once
// Where a wheel touches the ground, as of the last fixed step.

#include "engine/math/Vector3.h"

namespace Engine {

class Collider;

struct WheelHit {
  Vector3 point;           // world position of the contact
  Vector3 normal;          // unit ground normal there
  Vector3 forwardDir;      // the wheel's rolling direction along the ground
  Vector3 sidewaysDir;     // across it, to the wheel's right
  float force = 0;         // suspension force pushing the body up, newtons
  float forwardSlip = 0;   // along forwardDir: positive while driving, negative while braking
  float sidewaysSlip = 0;  // sideways speed at the contact ÷ max(1 m/s, ground speed); positive to the right
  Collider* collider = nullptr;
};

}  // namespace Engine
