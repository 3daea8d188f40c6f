#pragma once
// Text comparison for the publisher layer's settings. The switches and their rules are in
// Switches.h.

#include <string_view>

namespace Tarnwick::HyperCasual {

// ASCII letters compared without regard to case; every other byte exactly.
constexpr bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace Tarnwick::HyperCasual
