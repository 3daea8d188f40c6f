#pragma once
// A tyre's grip as a function of slip: from 0 it rises in a straight line to `extremumValue` at
// `extremumSlip`, falls in a straight line to `asymptoteValue` at `asymptoteSlip`, and stays there.
// Values are friction coefficients: the force is the value × `stiffness` × the wheel's load.

#include <string>

namespace Engine {

struct WheelFrictionCurve {
  float extremumSlip = 0.4f;    // slip of the peak grip; above 0
  float extremumValue = 1.0f;   // peak coefficient; at least 0
  float asymptoteSlip = 0.8f;   // slip from which the grip stays flat; above 0
  float asymptoteValue = 0.5f;  // coefficient of a sliding tyre; at least 0
  float stiffness = 1.0f;       // scales the whole curve; at least 0

  // Coefficient × stiffness at |slip|.
  float Evaluate(float slip) const;
  // Coefficient × stiffness at the peak: the most grip the tyre has.
  float Peak() const { return extremumValue * stiffness; }
  // Finite values, slips above 0, values and stiffness of at least 0; `problem` names the field
  // as "<field>.<member>".
  bool Valid(const char* field, std::string& problem) const;

  friend bool operator==(const WheelFrictionCurve&, const WheelFrictionCurve&) = default;
};

// The sideways curve's defaults: a tyre peaks at less slip across its rolling direction.
inline WheelFrictionCurve DefaultSidewaysFriction() { return {0.2f, 1.0f, 0.5f, 0.75f, 1.0f}; }

}  // namespace Engine
