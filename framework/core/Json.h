#pragma once
// The framework's face for JSON: text to tree and back. The mapping between typed objects and JSON
// (serializing objects, deserializing into types) adds its operations to this class.

#include <string>
#include <string_view>

#include "framework/core/PropertyTree.h"

namespace Halvorn::Serialization::Json {

class Json {
 public:
  // Throws InvalidJsonFormatException for malformed text.
  static PropertyTreePtr GetPropertyTreeFromJson(std::string_view input);
  // Compact text, or tab-indented when asked.
  static std::string GetJsonFromPropertyTree(const PropertyTree& tree, bool prettyPrint = false);

  static std::string Enquote(std::string_view text);
  static std::string Escape(std::string_view text);
};

}  // namespace Halvorn::Serialization::Json
