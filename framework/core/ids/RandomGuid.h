#pragma once
// A new random GUID (version 4) in its 36-character hyphenated form, lower-case hexadecimal:
// "3f2b8c1e-9d4a-4e7f-b1c2-5a6d7e8f9012". Any thread.

#include <string>

namespace Halvorn {

std::string NewRandomGuid();

}  // namespace Halvorn
