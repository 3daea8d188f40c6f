// The data service's profile operations.

#include <stdexcept>

#include "framework/core/Core.h"
#include "framework/core/Exceptions.h"
#include "framework/core/logging/Log.h"
#include "framework/data/service/DataService.h"

namespace Halvorn::Data {
namespace {

// Switches the current profile, reports whether profiles hold data and clears that data. Callers
// name a profile by its key, while the containers are asked by its unique identifier, so each
// operation looks the profile up first. Work that spans several containers or profiles is a chain
// of callbacks, each answer starting the next step. An unknown profile or container is logged as a
// warning and, where there is a callback, answered as a failure.
void AnswerState(const IDataService::ProfileStateCallback& callback, bool success, const std::string& key,
                 bool isEmpty) {
  if (callback) callback(success, std::make_shared<ProfileState>(key, isEmpty));
}

void WarnNoProfile(const std::string& profileKey) { Log::WarningFormat("Profile does not exist '{0}'", profileKey); }
void WarnNoContainer(const std::string& containerKey) {
  Log::WarningFormat("Data Container '{0}' does not exist.", containerKey);
}

}  // namespace

void DataService::SwitchProfile(const std::string& profileKey) {
  ProfilePtr current = profiles_.GetProfileByIdentifier(CurrentProfileIdentifier());
  if (current && current->Key() == profileKey) {
    Log::WarningFormat("Profile already set to '{0}'", profileKey);
    return;
  }
  ProfilePtr profile = profiles_.GetProfile(profileKey);
  if (!profile) return WarnNoProfile(profileKey);
  // The identifier is stored before the restart, because the starting service reads it to choose
  // the profile its containers load.
  SetCurrentProfileIdentifier(profile->UniqueIdentifier());
  // The restart drops this service, so no member may be used after this call. Without the setting,
  // only the stored identifier changes here.
  if (dataConfigNode_ && dataConfigNode_->reinitializeCoreOnProfileSwitch) RestartFramework([] {});
}

// A profile counts as empty only when no container reports data for it. With three containers
// answering empty, not empty, the walk ends at index 1 and the third is not asked.
void DataService::AskProfileEmpty(const std::string& identifier, std::size_t index,
                                  std::function<void(bool success, bool isEmpty)> done) {
  // The list is fetched again at every step. The index stays valid because controllers are
  // replaced in place and never removed.
  const auto controllers = Controllers();
  if (index >= controllers.size()) return done(true, true);
  std::weak_ptr<void> alive = alive_;
  controllers[index]->IsProfileEmpty(identifier, [this, alive, identifier, index, done](bool success, bool isEmpty) {
    // This answer needs nothing from the service, so it is given even if the service is gone.
    if (!isEmpty) return done(success, false);
    if (alive.expired()) return done(false, true);
    AskProfileEmpty(identifier, index + 1, done);
  });
}

void DataService::GetProfileState(const std::string& profileKey, ProfileStateCallback callback) {
  ProfilePtr profile = profiles_.GetProfile(profileKey);
  if (!profile) {
    WarnNoProfile(profileKey);
    // The emptiness flag means nothing when success is false: here it is false, while the overload
    // for one container passes true. Callers must test success first.
    return AnswerState(callback, false, profileKey, false);
  }
  AskProfileEmpty(profile->UniqueIdentifier(), 0, [profileKey, callback](bool success, bool isEmpty) {
    AnswerState(callback, success, profileKey, isEmpty);
  });
}

void DataService::GetProfileState(const std::string& profileKey, const std::string& containerKey,
                                  ProfileStateCallback callback) {
  ProfilePtr profile = profiles_.GetProfile(profileKey);
  auto controller = GetController(containerKey);
  if (!profile)
    WarnNoProfile(profileKey);
  else if (!controller)
    WarnNoContainer(containerKey);
  if (!profile || !controller) return AnswerState(callback, false, profileKey, true);
  controller->IsProfileEmpty(profile->UniqueIdentifier(), [profileKey, callback](bool success, bool isEmpty) {
    AnswerState(callback, success, profileKey, isEmpty);
  });
}

void DataService::GetProfilesStates(ProfilesStatesCallback callback) {
  if (!callback) {
    Exceptions::Throw(std::invalid_argument("callback"));
    return;
  }
  // The walk works on its own copy of the list, so its indexes hold even if the profiles change
  // between answers.
  auto profiles = std::make_shared<std::vector<ProfilePtr>>(profiles_.GetProfiles());
  auto states = std::make_shared<std::vector<ProfileStatePtr>>();
  // The function refers to itself weakly, since a strong reference stored inside it would form a
  // cycle and never be freed.
  auto next = std::make_shared<std::function<void(std::size_t)>>();
  std::weak_ptr<void> alive = alive_;
  *next = [this, alive, profiles, states, callback, weakNext = std::weak_ptr(next)](std::size_t index) {
    // Completion is tested before expiry, so a finished list is still delivered when the service
    // has just gone.
    if (index >= profiles->size()) return callback(true, *states);
    if (alive.expired()) return callback(false, {});
    const ProfilePtr profile = (*profiles)[index];
    // Held by the pending answer, so that a later answer still finds the walk.
    auto self = weakNext.lock();
    AskProfileEmpty(profile->UniqueIdentifier(), 0,
                    [profile, states, callback, self, index](bool success, bool isEmpty) {
                      // States gathered so far are dropped, so the caller gets either a full list
                      // or an empty one.
                      if (!success) return callback(false, {});
                      states->push_back(std::make_shared<ProfileState>(profile->Key(), isEmpty));
                      (*self)(index + 1);
                    });
  };
  (*next)(0);
}

void DataService::ClearProfileData(const std::string& profileKey, Callback callback) {
  ProfilePtr profile = profiles_.GetProfile(profileKey);
  if (!profile) {
    WarnNoProfile(profileKey);
    return Answer(callback, false);
  }
  // The copied list keeps the controllers alive, and the walk never touches the service, so it can
  // finish without it. A failure stops the walk but undoes nothing: if the second of three
  // containers fails, the first stays cleared and the third is not asked.
  auto controllers = std::make_shared<std::vector<DataContainerControllerPtr>>(Controllers());
  auto next = std::make_shared<std::function<void(std::size_t)>>();
  const std::string identifier = profile->UniqueIdentifier();
  *next = [controllers, identifier, callback, weakNext = std::weak_ptr(next)](std::size_t index) {
    if (index >= controllers->size()) return Answer(callback, true);
    // The pending answer holds this strong reference, which keeps the walk alive after the method
    // has returned and dropped its own.
    auto self = weakNext.lock();
    (*controllers)[index]->ClearProfileData(identifier, [callback, self, index](bool success) {
      if (!success) return Answer(callback, false);
      (*self)(index + 1);
    });
  };
  (*next)(0);
}

void DataService::ClearProfileData(const std::string& profileKey, const std::string& containerKey, Callback callback) {
  ProfilePtr profile = profiles_.GetProfile(profileKey);
  auto controller = GetController(containerKey);
  if (!profile)
    WarnNoProfile(profileKey);
  else if (!controller)
    WarnNoContainer(containerKey);
  if (!profile || !controller) return Answer(callback, false);
  controller->ClearProfileData(profile->UniqueIdentifier(), std::move(callback));
}

}  // namespace Halvorn::Data
