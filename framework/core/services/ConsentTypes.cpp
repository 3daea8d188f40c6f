/*
 * Turns consent values into text and stored integers into statuses. ConsentTypeText tries the
 * names for a whole value first, then splits a mask with SingleTypesOf and joins the names of its
 * parts.
 */
#include "framework/core/services/ConsentTypes.h"

#include <algorithm>

namespace Halvorn::Privacy {
namespace {

const char* SingleTypeName(ConsentType type) {
  switch (type) {
    case ConsentType::PrivacyPolicy:
      return "PrivacyPolicy";
    case ConsentType::Analytics:
      return "Analytics";
    case ConsentType::Profiling:
      return "Profiling";
    case ConsentType::AdvertisingIdentifier:
      return "AdvertisingIdentifier";
    case ConsentType::Over16YearsOld:
      return "Over16YearsOld";
    default:
      // Null tells ConsentTypeText that the value is not one single type.
      return nullptr;
  }
}

}  // namespace

bool IsSingleConsentType(ConsentType type) {
  return std::find(std::begin(kSingleConsentTypes), std::end(kSingleConsentTypes), type) !=
         std::end(kSingleConsentTypes);
}

std::vector<ConsentType> SingleTypesOf(ConsentType mask) {
  std::vector<ConsentType> types;
  // Bits outside the five types drop out: 3 and 35 (32 + 2 + 1) both yield PrivacyPolicy and
  // Analytics.
  for (const ConsentType type : kSingleConsentTypes)
    if (HasAny(mask, type)) types.push_back(type);
  return types;
}

std::string ConsentTypeText(ConsentType type) {
  if (type == ConsentType::None) return "None";
  if (type == ConsentType::All) return "All";
  if (const char* name = SingleTypeName(type)) return name;
  const auto bits = static_cast<std::int32_t>(type);
  // Bits outside the five types have no name: the whole value is written as its number.
  if ((bits & ~static_cast<std::int32_t>(ConsentType::All)) != 0) return std::to_string(bits);
  std::string text;
  for (const ConsentType single : SingleTypesOf(type)) {
    if (!text.empty()) text += ", ";
    // The name cannot be null here, since SingleTypesOf yields just the five types that
    // SingleTypeName knows.
    text += SingleTypeName(single);
  }
  return text;
}

std::string ConsentStatusText(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::Unknown:
      return "Unknown";
    case ConsentStatus::Granted:
      return "Granted";
    case ConsentStatus::Denied:
      return "Denied";
  }
  // Reached by a value cast from an integer that matches no enumerator.
  return std::to_string(static_cast<std::int32_t>(status));
}

std::optional<ConsentStatus> ConsentStatusFromInteger(std::int64_t value) {
  // The range is checked in 64 bits before the cast; narrowed to 32 bits first, 4294967297 would
  // pass as 1.
  if (value < 0 || value > 2) return std::nullopt;
  return static_cast<ConsentStatus>(value);
}

}  // namespace Halvorn::Privacy
