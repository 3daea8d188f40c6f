#pragma once
// The advertising identifier as the backend connector sends and logs it: the zero identifier
// wherever the real one may not or cannot go out, the platform's answer awaited as a task, and
// identifiers masked in log lines.

#include <string>
#include <string_view>

#include "framework/core/threads/Task.h"

namespace Halvorn::CrossPromo::Brisel {

inline constexpr std::string_view ZeroIdentifier = "00000000-0000-0000-0000-000000000000";

// Logged where the identifier would be asked for but no consent service can say whether it may.
inline constexpr const char* NoConsentServiceWarning =
    "[brisel] Consent Service implementation is not available in project. App might be liable for using IDFA w/o "
    "consent.";

struct AdvertisingIdentifierAnswer {
  bool refused = false;  // the platform has none to give; nothing else is set
  std::string identifier;
  bool trackingEnabled = false;
  std::string error;
};

// Asks the platform; the task finishes with its first answer (or at once when it refuses) and
// never when the platform never answers.
Task<AdvertisingIdentifierAnswer> RequestAdvertisingIdentifier();

// What may be sent for an answer: its identifier, or the zero identifier when the request was
// refused, tracking is off or the identifier is empty.
std::string IdentifierToSend(const AdvertisingIdentifierAnswer& answer);

// `text` with every identifier-shaped token (8-4-4-4-12 hexadecimal digits) other than the zero
// identifier, and every occurrence of `known` (unless empty or zero), masked with '*'.
std::string MaskIdentifiers(std::string_view text, std::string_view known = {});

}  // namespace Halvorn::CrossPromo::Brisel
