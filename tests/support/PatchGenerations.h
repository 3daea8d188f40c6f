#pragma once
// The configuration patches of the patch crash test: generation g sets "game/gen" to g and one of
// three other values to g, so that each record's counter-patch names other keys than its
// neighbours' and a patch paired with another generation's counter-patch shows.

#include <string>

namespace Halvorn::Testing::PatchGenerations {

inline constexpr const char* Packaged = R"({"game":{"gen":"0","k0":"packaged","k1":"packaged","k2":"packaged"}})";

inline std::string ChangedKey(int generation) { return "k" + std::to_string(generation % 3); }

inline std::string Patch(int generation) {
  const std::string g = std::to_string(generation);
  return R"({"game":{"gen":")" + g + R"(",")" + ChangedKey(generation) + R"(":")" + g + R"("}})";
}

// What undoes Patch(generation) after any earlier generation.
inline std::string CounterPatch(int generation) {
  return R"({"game":{"gen":"0",")" + ChangedKey(generation) + R"(":"packaged"}})";
}

}  // namespace Halvorn::Testing::PatchGenerations
