/*
 * Keeps its own copies of the configured profile definitions and finds them by scanning the list
 * in order. Initialize has to run first, since until then the list is empty and lookups return
 * null.
 */
#include "framework/data/service/Profiles.h"

namespace Halvorn::Data {

// Calling this again replaces the earlier list; pointers handed out before keep the old
// definitions.
void Profiles::Initialize(const std::vector<Configuration::ProfileDefinition>& configuredProfiles) {
  profilesDefinitions_.clear();
  for (const auto& profile : configuredProfiles)
    profilesDefinitions_.push_back(std::make_shared<Configuration::ProfileDefinition>(profile));
  // The default profile is added only when nothing was configured, so the list holds at least one
  // entry afterwards.
  if (!profilesDefinitions_.empty()) return;
  auto single = std::make_shared<Configuration::ProfileDefinition>();
  single->key = std::string(DefaultProfileKey);
  single->uniqueIdentifier = std::string(FirstProfileUniqueId);
  profilesDefinitions_.push_back(std::move(single));
}

std::vector<std::string> Profiles::GetProfilesKeys() const {
  std::vector<std::string> keys;
  for (const auto& profile : profilesDefinitions_) keys.push_back(profile->key);
  return keys;
}

std::vector<ProfilePtr> Profiles::GetProfiles() const {
  return {profilesDefinitions_.begin(), profilesDefinitions_.end()};
}

// Keys compare exactly, case included, and the first of several equal keys wins.
ProfilePtr Profiles::GetProfile(std::string_view profileKey) const {
  for (const auto& profile : profilesDefinitions_)
    if (profile->key == profileKey) return profile;
  return nullptr;
}

ProfilePtr Profiles::GetProfileByIdentifier(std::string_view profileIdentifier) const {
  for (const auto& profile : profilesDefinitions_)
    if (profile->uniqueIdentifier == profileIdentifier) return profile;
  return nullptr;
}

}  // namespace Halvorn::Data
