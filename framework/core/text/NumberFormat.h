#pragma once
// Numbers as text independent of the machine's locale: the shortest digits that read back to the
// same value, in the general form: plain digits, or an exponent written "E+15" / "1E-07" when the
// decimal exponent is below -4 or reaches the type's precision (7 digits for float, 15 for double).
// Not-a-number and the infinities are "NaN", "Infinity" and "-Infinity".

#include <string>

namespace Halvorn {

std::string FormatNumber(double value);
std::string FormatNumber(float value);

}  // namespace Halvorn
