#pragma once
// The rewarded-video counters the ads providers keep in the preference store: videos started
// (minus those that failed to play) and videos closed without their reward.

#include "engine/prefs/Preferences.h"

namespace Tarnwick::HyperCasual::VideoCounters {

inline constexpr const char* ShowedKey = "devid_showed_video";
inline constexpr const char* CanceledKey = "devid_canceled_video";

inline void Add(const char* key, int amount) {
  Engine::IPreferenceStore& store = Engine::Preferences::Store();
  store.SetInt(key, store.GetInt(key, 0) + amount);
}

}  // namespace Tarnwick::HyperCasual::VideoCounters
