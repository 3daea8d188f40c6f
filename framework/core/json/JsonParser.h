#pragma once
// The framework's JSON reader and compact writer, always through a PropertyTree.
//
// The reader is a lenient scanner: it accepts what the writer produces and ordinary hand-written
// JSON, keeps every value as its text (numbers exactly as written) with the kind of value it came
// from, and accepts unquoted words as text after logging an error. Malformed text raises
// InvalidJsonFormatException, and nothing else: a top-level scalar, a stray ':' or '"', a bad
// escape, a delimiter where a value is missing, a duplicate key, nesting deeper than
// kMaxNestingDepth, and a document that ends before its closing bracket. Text after the
// top-level object or array is ignored. Offsets are byte offsets into the UTF-8 text; positions in
// error messages count UTF-16 units, as earlier builds reported them.
//
// The writer puts a node's properties before its child trees, each in insertion order; arrays
// keep index order. Properties that are not JSON values read from text are written quoted.

#include <cstddef>
#include <string>
#include <string_view>

#include "framework/core/json/PropertyTree.h"

namespace Halvorn::Serialization::Json {

class JsonParser {
 public:
  static constexpr int kMaxNestingDepth = 256;

  // Reads from `start` (0 for a whole document; a start just after "[" reads array elements);
  // `end` receives the index of the bracket that closed the level read, or `start` when nothing
  // was read. Empty input gives an empty tree.
  static PropertyTreePtr ParseJsonToPropertyTree(std::string_view json, std::size_t start, std::size_t& end);
  static std::string GetJsonFromPropertyTree(const PropertyTree& tree);
};

}  // namespace Halvorn::Serialization::Json
