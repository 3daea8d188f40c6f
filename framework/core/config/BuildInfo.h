#pragma once
// What the build recorded about itself, in the configuration section "BuildInfo": version, build
// number, build date-time and a one-line summary. BuildInfo reads the section through Core's
// configuration once, on first use, and keeps it. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "engine/time/DateTime.h"
#include "framework/core/config/ConfigNode.h"

namespace Halvorn::Config {

class BuildInfoConfigNode : public ConfigNode {
 public:
  static constexpr const char* ConfigKey = "BuildInfo";

  std::string Key() const override { return ConfigKey; }

  // For the build tool: records the version and build number, the date-time as the invariant
  // culture writes it, and the summary "<product> (<version> build:<number> (<date>))".
  void UpdateBuildInfo(const std::string& productName, const std::string& buildVersion, int buildNumber,
                       const std::string& buildDate, Engine::DateTime buildDateTime);

  std::string version;
  int build = 0;
  std::string dateTimeText;
  std::string infoString = "N/A";
};

class BuildInfo {
 public:
  static std::string BuildVersion() { return Node().node->version; }
  static int BuildNumber() { return Node().node->build; }
  // Read from dateTimeText when the section is first read; the default date-time when it does not
  // read.
  static Engine::DateTime BuildDateTime() { return Node().dateTime; }
  static std::string InfoString() { return Node().node->infoString; }

  static void ResetForTests();

 private:
  struct Read {
    std::shared_ptr<BuildInfoConfigNode> node;
    Engine::DateTime dateTime;
  };
  static const Read& Node();
  static std::optional<Read>& Slot();
};

}  // namespace Halvorn::Config
