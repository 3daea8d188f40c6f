#pragma once
// A named culture for culture-aware text casing: the invariant culture, cultures by name
// ("en-US", "tr-TR") and the process's current culture. Casing rules come from ICU.

#include <optional>
#include <string>
#include <string_view>

namespace Halvorn::Utility {

class CultureInfo {
 public:
  // The culture whose casing follows no language's special rules; its name is empty.
  static CultureInfo InvariantCulture();
  // A culture from a language tag such as "tr-TR" or "ja"; none when the tag names no known
  // language.
  static std::optional<CultureInfo> FromName(std::string_view name);
  // The process's culture: taken from the environment's locale on first use unless set.
  static CultureInfo CurrentCulture();
  static void SetCurrentCulture(const CultureInfo& culture);

  const std::string& Name() const { return name_; }
  bool IsInvariant() const { return name_.empty(); }

  friend bool operator==(const CultureInfo&, const CultureInfo&) = default;

 private:
  explicit CultureInfo(std::string name) : name_(std::move(name)) {}

  std::string name_;
};

}  // namespace Halvorn::Utility
