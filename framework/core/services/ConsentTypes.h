#pragma once
// The kinds of consent a player can give, their statuses and a consent view's answer. Statuses
// are stored as their integers; types and masks are written by name where they appear as text.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Halvorn::Privacy {

enum class ConsentType : std::int32_t {
  None = 0,
  PrivacyPolicy = 1,
  Analytics = 2,
  Profiling = 4,
  AdvertisingIdentifier = 8,
  Over16YearsOld = 16,
  All = 31,
};

constexpr ConsentType operator|(ConsentType a, ConsentType b) {
  return static_cast<ConsentType>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr ConsentType operator&(ConsentType a, ConsentType b) {
  return static_cast<ConsentType>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}
constexpr ConsentType operator~(ConsentType a) {
  return static_cast<ConsentType>(~static_cast<std::int32_t>(a) & static_cast<std::int32_t>(ConsentType::All));
}
constexpr ConsentType& operator|=(ConsentType& a, ConsentType b) { return a = a | b; }
// Whether the mask holds any of the types of `types`.
constexpr bool HasAny(ConsentType mask, ConsentType types) { return (mask & types) != ConsentType::None; }
// Whether the mask holds every type of `types`.
constexpr bool HasAll(ConsentType mask, ConsentType types) { return (mask & types) == types; }

// The five single types, in ascending value order.
inline constexpr ConsentType kSingleConsentTypes[] = {ConsentType::PrivacyPolicy, ConsentType::Analytics,
                                                      ConsentType::Profiling, ConsentType::AdvertisingIdentifier,
                                                      ConsentType::Over16YearsOld};
bool IsSingleConsentType(ConsentType type);
// The single types of a mask, in ascending value order.
std::vector<ConsentType> SingleTypesOf(ConsentType mask);

// A single type by its name, 0 as "None", 31 as "All", any other mask as its single types' names
// in ascending order joined by ", " ("PrivacyPolicy, Analytics").
std::string ConsentTypeText(ConsentType type);

enum class ConsentStatus : std::int32_t { Unknown = 0, Granted = 1, Denied = 2 };

// "Unknown", "Granted", "Denied"; any other value as its number.
std::string ConsentStatusText(ConsentStatus status);
// The status of a stored integer; a value outside 0 to 2 is none.
std::optional<ConsentStatus> ConsentStatusFromInteger(std::int64_t value);

using ConsentTypeStatus = std::pair<ConsentType, ConsentStatus>;
using ConsentStatuses = std::vector<ConsentTypeStatus>;

// A view's answer: the statuses, one pair per single type, or the reason why there are none.
class ConsentViewResult {
 public:
  explicit ConsentViewResult(ConsentStatuses consentsStatuses) : consentsStatuses_(std::move(consentsStatuses)) {}
  explicit ConsentViewResult(std::string error) : error_(std::move(error)) {}

  // Empty on success.
  const std::string& Error() const { return error_; }
  bool HasError() const { return !error_.empty(); }
  // Empty on an error.
  const ConsentStatuses& ConsentsStatuses() const { return consentsStatuses_; }

 private:
  std::string error_;
  ConsentStatuses consentsStatuses_;
};

}  // namespace Halvorn::Privacy
