#pragma once
// Raised inside the serializers for data that cannot be written or read back; the containers
// catch it and report failure.

#include <stdexcept>
#include <string>

namespace Halvorn::Serialization {

class SerializationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace Halvorn::Serialization
