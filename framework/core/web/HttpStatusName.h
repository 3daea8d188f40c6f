#pragma once
// The name of an HTTP status code for log lines, as the standard status enumeration names it
// ("InternalServerError" for 500); the number as text for a code without a name.

#include <string>

namespace Halvorn::Web {

std::string HttpStatusName(int code);

}  // namespace Halvorn::Web
