#pragma once
// Short identifiers over a 62-character alphabet: random ones, and ones counting upwards in base 62
// (the rightmost character changing fastest). Not for secrets.

#include <string>
#include <string_view>

namespace Halvorn::Utility {

class SimpleGuid {
 public:
  // The alphabet; its order is the counting order.
  static constexpr std::string_view Chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

  // length characters drawn uniformly from the alphabet; a negative length gives the empty text.
  static std::string NewGuid(int length);
  // The first identifier of that length: "0" repeated.
  static std::string FirstGuid(int length);
  // The identifier after previousGuid; grows by one character after all "z". Never fails.
  static std::string NextGuid(std::string_view previousGuid);
  // As above, but throws std::length_error ("Unable to create next guid within provided length.")
  // instead of growing past maxLength (when maxLength is at least 1).
  static std::string NextGuid(std::string_view previousGuid, int maxLength);
  // FirstGuid(length) when previousGuid is empty or shorter than length, else NextGuid(previousGuid, length).
  static std::string NextGuidOfLength(std::string_view previousGuid, int length);
};

}  // namespace Halvorn::Utility
