#include "publisher/desktop/StoredIdentifier.h"

#include <random>

#include "engine/prefs/Preferences.h"

namespace Tarnwick::HyperCasual::Desktop {

std::string StoredIdentifier(std::string_view key) {
  Engine::IPreferenceStore& store = Engine::Preferences::Store();
  std::string stored = store.GetString(key, "");
  if (!stored.empty()) return stored;
  // Not the engine's seeded random: two installations must not share identifiers.
  std::random_device device;
  static constexpr char kDigits[] = "0123456789abcdef";
  for (int i = 0; i < 32; ++i) stored += kDigits[device() % 16];
  store.SetString(key, stored);
  return stored;
}

}  // namespace Tarnwick::HyperCasual::Desktop
