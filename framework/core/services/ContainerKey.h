#pragma once

#include <string>

namespace Halvorn::Data {

// Names the container of a GetProperty call, so that it never reads as a string default value.
struct ContainerKey {
  std::string value;
};

}  // namespace Halvorn::Data
