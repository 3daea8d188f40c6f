#pragma once
// The by-name reports of the web-view formats ("click", "shown", "hidden", ...; see WebViewNames.h),
// as each controller's HandleAdEvent reads them.

#include <string>
#include <string_view>

namespace Halvorn::CrossPromo {

// "true" or "false" in any letter case around optional white space; anything else is false.
bool AdEventDataAsBoolean(std::string_view data);

// Logs "[CP] Unrecognized ad event <event> for <format> with id <id> and data: <data>".
void LogUnrecognizedAdEvent(std::string_view format, const std::string& adId, const std::string& eventId,
                            const std::string& data);

// Logs "[CP] Managed - <message> `<id>`", the line every proxy message starts with.
void LogManagedAdMessage(std::string_view message, const std::string& id);

}  // namespace Halvorn::CrossPromo
