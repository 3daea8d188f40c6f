#pragma once
// The configured profiles: named sets of user data inside the same containers, told apart by the
// unique identifier that prefixes their stored keys. Without configured profiles there is one,
// "DefaultProfile", whose identifier is empty.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/services/IDataService.h"
#include "framework/data/config/DataConfigNode.h"

namespace Halvorn::Data {

class ProfileState : public IProfileState {
 public:
  ProfileState(std::string key, bool isEmpty) : key_(std::move(key)), isEmpty_(isEmpty) {}
  const std::string& Key() const override { return key_; }
  bool IsEmpty() const override { return isEmpty_; }
  void SetKey(std::string key) { key_ = std::move(key); }
  void SetIsEmpty(bool isEmpty) { isEmpty_ = isEmpty; }

 private:
  std::string key_;
  bool isEmpty_;
};

class Profiles {
 public:
  static constexpr std::string_view FirstProfileUniqueId = "";
  static constexpr std::string_view DefaultProfileKey = "DefaultProfile";

  void Initialize(const std::vector<Configuration::ProfileDefinition>& configuredProfiles);
  std::vector<std::string> GetProfilesKeys() const;
  std::vector<ProfilePtr> GetProfiles() const;
  ProfilePtr GetProfile(std::string_view profileKey) const;
  ProfilePtr GetProfileByIdentifier(std::string_view profileIdentifier) const;
  bool ProfileExists(std::string_view profileKey) const { return GetProfile(profileKey) != nullptr; }

 private:
  std::vector<std::shared_ptr<Configuration::ProfileDefinition>> profilesDefinitions_;
};

}  // namespace Halvorn::Data
