#pragma once
// The desktop form of the native remote-configuration class. fetch() GETs the packaged setting
// "Desktop_RemoteConfigUrl", whose answer must be a flat JSON object, and keeps a copy of it in
// <data-dir>/publisher/remote-config.json. When the request fails or its answer is malformed it
// answers from the copy, else from the packaged file named by "Desktop_RemoteConfigFile" (a path in
// the content folder), each with a warning; with neither, the fetch fails. Within the minimum
// fetch interval of the copy's last refresh the copy answers and nothing is requested. Answers
// are messages to "FirebaseRemoteConfig", as native code sends them.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/files/ContentFolder.h"
#include "engine/native/NativeObject.h"
#include "publisher/config/JsonMembers.h"

namespace Halvorn::Web {
class WebRequest;
}

namespace Tarnwick::HyperCasual::Desktop {

class DesktopRemoteConfig {
 public:
  static constexpr const char* UrlSetting = "Desktop_RemoteConfigUrl";
  static constexpr const char* FileSetting = "Desktop_RemoteConfigFile";

  DesktopRemoteConfig(const std::filesystem::path& folder, Engine::ContentFolder content);
  ~DesktopRemoteConfig();
  DesktopRemoteConfig(const DesktopRemoteConfig&) = delete;
  DesktopRemoteConfig& operator=(const DesktopRemoteConfig&) = delete;

  void Register();
  // Whether a request is on its way (tests wait for it).
  bool Fetching() const;

 private:
  void Fetch();
  // On the request's worker: what to answer after the server's response (none: no answer came).
  void Answer(const std::optional<std::string>& body, const std::string& failure);
  std::optional<JsonMembers> ReadCopy(std::string& error) const;
  std::optional<JsonMembers> ReadPackaged(std::string& error) const;
  void Succeed(JsonMembers values);

  std::filesystem::path copyPath_;
  Engine::ContentFolder content_;
  std::string url_;
  std::string packagedFile_;
  std::shared_ptr<Engine::NativeObject> instance_;
  mutable std::mutex mutex_;
  std::int64_t minimumIntervalSeconds_ = 0;
  JsonMembers values_;
  std::unique_ptr<Halvorn::Web::WebRequest> request_;
};

}  // namespace Tarnwick::HyperCasual::Desktop
