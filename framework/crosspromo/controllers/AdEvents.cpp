/*
 * Reads the flag text carried by web-view ad reports and writes the log lines shared by the format
 * controllers and the proxy receivers.
 */
#include "framework/crosspromo/controllers/AdEvents.h"

#include "engine/core/AsciiCase.h"
#include "framework/core/logging/Log.h"

namespace Halvorn::CrossPromo {

bool AdEventDataAsBoolean(std::string_view data) {
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  const auto first = data.find_first_not_of(kSpace);
  // Empty or all-blank data ends here; otherwise substr would throw on npos.
  if (first == std::string_view::npos) return false;
  const auto last = data.find_last_not_of(kSpace);
  // For " TRUE\n", first is 1 and last is 4, so four characters are compared as "true".
  return Engine::AsciiLower(data.substr(first, last - first + 1)) == "true";
}

void LogUnrecognizedAdEvent(std::string_view format, const std::string& adId, const std::string& eventId,
                            const std::string& data) {
  Log::Error("[CP] Unrecognized ad event " + eventId + " for " + std::string(format) + " with id " + adId +
             " and data: " + data);
}

void LogManagedAdMessage(std::string_view message, const std::string& id) {
  Log::Info("[CP] Managed - " + std::string(message) + " `" + id + "`");
}

}  // namespace Halvorn::CrossPromo
