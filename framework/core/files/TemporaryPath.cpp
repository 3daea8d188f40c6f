/*
 * Makes and recognises names such as "save.dat.0123456789abcdef.part". The two functions must
 * agree on the suffix, the digit count and lower-case digits, or leftovers would go unrecognised.
 */
#include "framework/core/files/TemporaryPath.h"

#include <cstdint>
#include <random>

namespace Halvorn::Utility {
namespace {

constexpr std::string_view kSuffix = ".part";
constexpr std::size_t kDigits = 16;

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

std::string TemporaryPathBeside(std::string_view destination) {
  // One generator per thread, so concurrent callers need no lock.
  thread_local std::mt19937_64 random{std::random_device{}()};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string suffix;
  // Sixteen digits of four bits each use up the 64-bit number, lowest bits first.
  for (std::uint64_t bits = random(); suffix.size() < kDigits; bits >>= 4) suffix += kHex[bits & 0xF];
  return std::string(destination) + "." + suffix + std::string(kSuffix);
}

bool IsTemporaryPathName(std::string_view fileName) {
  if (!fileName.ends_with(kSuffix)) return false;
  fileName.remove_suffix(kSuffix.size());
  if (fileName.size() < kDigits + 2) return false;  // at least one character of the name, then "."
  const std::string_view digits = fileName.substr(fileName.size() - kDigits);
  for (const char c : digits)
    if (!IsHexDigit(c)) return false;
  return fileName[fileName.size() - kDigits - 1] == '.';
}

}  // namespace Halvorn::Utility
