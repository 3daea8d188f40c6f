#pragma once
// The maker's native remote-configuration class. Its static getInstance() gives the object that
// is initialized with a minimum fetch interval and then fetches; each answers with a message to the
// object "FirebaseRemoteConfig": initialize with OnInitializeSucceeded or OnInitializeFailed,
// fetch with OnFetchSucceeded or OnFetchFailed (no argument; posted with an empty text). After a
// successful fetch getRemoteConfigs() lists the values: a list object (size(), get(i)) of items
// whose text fields are "key" and "value".

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/native/NativeObject.h"

namespace Tarnwick::HyperCasual::Bridge {

class RemoteConfigNative {
 public:
  static constexpr const char* ClassName = "com.tarnwick.sdk.firebaseremoteconfig.NativeFirebaseRemoteConfig";
  static constexpr const char* ReceiverObject = "FirebaseRemoteConfig";
  static constexpr const char* OnInitializeSucceeded = "OnInitializeSucceeded";
  static constexpr const char* OnInitializeFailed = "OnInitializeFailed";
  static constexpr const char* OnFetchSucceeded = "OnFetchSucceeded";
  static constexpr const char* OnFetchFailed = "OnFetchFailed";
  static constexpr const char* ConfigJsonReceiver = "ConfigJsonReceiver";

  using Values = std::vector<std::pair<std::string, std::string>>;

  // The class's instance; none when the class gives none.
  static std::optional<RemoteConfigNative> GetInstance();

  void Initialize(std::int32_t minimumFetchIntervalSeconds) const;
  void Fetch() const;
  // The fetched pairs in list order; none, with the reason in `error`, when the list or one of its
  // items could not be read.
  std::optional<Values> GetRemoteConfigs(std::string& error) const;

 private:
  explicit RemoteConfigNative(std::shared_ptr<Engine::NativeObject> object) : object_(std::move(object)) {}
  std::shared_ptr<Engine::NativeObject> object_;
};

}  // namespace Tarnwick::HyperCasual::Bridge
