/*
 * Keeps one process-wide culture and builds cultures from language tags through ICU. The current
 * culture sits in a function-local static that starts empty; CurrentCulture fills it from the
 * environment on first read, and SetCurrentCulture replaces it. Both hold the same mutex.
 */
#include "framework/core/text/CultureInfo.h"

#include <unicode/locid.h>

#include <mutex>

namespace Halvorn::Utility {

namespace {

std::mutex& CurrentMutex() {
  static std::mutex mutex;
  return mutex;
}

// Call only with CurrentMutex held. An empty slot means that no culture has been set or read yet.
std::optional<CultureInfo>& CurrentSlot() {
  static std::optional<CultureInfo> current;
  return current;
}

// ICU's default locale follows LANG/LC_ALL; the POSIX "C" locale stands for no culture at all.
CultureInfo CultureFromEnvironment() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale& locale = icu::Locale::getDefault();
  std::string tag = locale.toLanguageTag<std::string>(status);
  if (U_FAILURE(status) || std::string_view(locale.getVariant()) == "POSIX") {
    return CultureInfo::InvariantCulture();
  }
  return CultureInfo::FromName(tag).value_or(CultureInfo::InvariantCulture());
}

}  // namespace

CultureInfo CultureInfo::InvariantCulture() { return CultureInfo(std::string()); }

std::optional<CultureInfo> CultureInfo::FromName(std::string_view name) {
  if (name.empty()) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale locale =
      icu::Locale::forLanguageTag(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())), status);
  if (U_FAILURE(status) || locale.isBogus() || *locale.getISO3Language() == '\0') return std::nullopt;
  // The name is stored in ICU's canonical spelling, so "en-us" and "en-US" give equal cultures,
  // since equality compares names.
  std::string canonical = locale.toLanguageTag<std::string>(status);
  if (U_FAILURE(status)) return std::nullopt;
  return CultureInfo(std::move(canonical));
}

CultureInfo CultureInfo::CurrentCulture() {
  std::lock_guard lock(CurrentMutex());
  auto& current = CurrentSlot();
  if (!current) current = CultureFromEnvironment();
  // Returned as a copy, made before the lock is released.
  return *current;
}

void CultureInfo::SetCurrentCulture(const CultureInfo& culture) {
  std::lock_guard lock(CurrentMutex());
  CurrentSlot() = culture;
}

}  // namespace Halvorn::Utility
