/*
 * Fills the build information section for the build tool and serves it at run time from a copy
 * read once.
 */
#include "framework/core/config/BuildInfo.h"

#include "framework/core/Core.h"
#include "framework/core/text/InvariantDateTime.h"

namespace Halvorn::Config {

void BuildInfoConfigNode::UpdateBuildInfo(const std::string& productName, const std::string& buildVersion,
                                          int buildNumber, const std::string& buildDate,
                                          Engine::DateTime buildDateTime) {
  version = buildVersion;
  build = buildNumber;
  dateTimeText = Utility::InvariantDateTime::Format(buildDateTime);
  // Product Game, version 1.2, number 45 and date text D give "Game (1.2 build:45 (D))".
  infoString = productName + " (" + buildVersion + " build:" + std::to_string(buildNumber) + " (" + buildDate + "))";
}

std::optional<BuildInfo::Read>& BuildInfo::Slot() {
  static std::optional<Read> read;
  return read;
}

const BuildInfo::Read& BuildInfo::Node() {
  std::optional<Read>& read = Slot();
  if (!read) {
    read.emplace();
    read->node = NodeOrDefaults<BuildInfoConfigNode>(Core::Config(), BuildInfoConfigNode::ConfigKey);
    if (const auto parsed = Utility::InvariantDateTime::Parse(read->node->dateTimeText))
      read->dateTime = parsed->ToStoredKind(Engine::DateTimeKind::Unspecified);
  }
  return *read;
}

// Emptying the slot makes the next access read the configuration again; references obtained from
// Node before this no longer hold.
void BuildInfo::ResetForTests() { Slot().reset(); }

}  // namespace Halvorn::Config
