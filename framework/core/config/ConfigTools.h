#pragma once
// Loads the framework configuration packaged with the application ("Core/config"), checks it
// against the checksum fixed at build time, re-applies the last permanent remote patch and applies
// new patches with a counter-patch, so that a later permanent patch replaces the earlier one
// instead of piling on it. A permanent patch is kept as "lastPatch.json" (its text) and
// "lastCounterPatch.json" (what undoes it) in the persistent-data folder, with the preference keys
// "Core_PatchedConfigHash" (the build checksum it was stored under) and "Core_LastPatchId" (the
// checksum of its text). A stored record that is unreadable, incomplete or from another build is
// discarded as a whole. Failures are logged; nothing is thrown. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/config/Config.h"
#include "framework/core/files/TargetDirectory.h"
#include "framework/core/json/PropertyTree.h"

namespace Halvorn::Config {

class ConfigTools {
 public:
  using ConfigPtr = std::shared_ptr<Config>;

  static constexpr std::string_view ConfigResourcePath = "Core/config";
  static constexpr std::string_view RelativeConfigPath = "Core/config.json";
  static constexpr std::string_view LastPatchFilename = "lastPatch.json";
  static constexpr std::string_view LastCounterPatchFilename = "lastCounterPatch.json";
  static constexpr std::string_view PatchedConfigHashKey = "Core_PatchedConfigHash";
  static constexpr std::string_view LastPatchIdKey = "Core_LastPatchId";
  static constexpr Utility::TargetDirectory ConfigTargetDirectory = Utility::TargetDirectory::PersistentDataPath;

  // The cached configuration, loaded from the packaged text when there is none or when asked.
  // Null (logged) when the packaged text does not parse: the start-up must not go on with it.
  static ConfigPtr LoadConfig(bool forceReload = false);
  // Loads without touching the cache.
  static ConfigPtr LoadConfigFromFile();
  static void ResetConfigCache();
  // The packaged text; nullopt (warned) when it is missing or empty. With checkStreamingAssets a
  // "Core/config.json" among the shipped files is taken first, unchecked.
  static std::optional<std::string> LoadConfigText(bool checkStreamingAssets = false);
  // A configuration from a text, with the stored permanent patch re-applied. Null (logged) when
  // the text does not parse; a stored patch that does not parse is discarded and the text's
  // configuration returned.
  static ConfigPtr LoadConfig(std::string_view configText);
  static ConfigPtr LoadConfig(const char* configText) { return LoadConfig(std::string_view(configText)); }

  // Applies a patch to the running configuration (Core::Config(), else the cached one). A
  // permanent patch replaces the last permanent one: values only the old one set return to what
  // they were before it.
  static void ApplyPatch(std::string_view patchText, bool permanent);
  // The same on a given configuration, which must hold the last permanent patch (if any).
  static void ApplyPatch(std::string_view patchText, bool permanent, PropertyTree& config);

  // Whether the last packaged text read matched the build checksum; false until one was read.
  static bool IsHashValid() { return IsConfigFileUnchanged(); }
  static bool IsConfigFileUnchanged();
  static std::string GetChecksum(std::string_view data);
  // The build checksum of the packaged configuration; empty when the program has none.
  static std::string ExpectedChecksum();

  // The counter-patch of `source`: for each of its values the value `firstCheck` has under the
  // same path, else the one `secondCheck` has, else a JSON null (which removes the key again). A
  // subtree that the patch replaces by a value is restored from the check trees. It shares values
  // with the check trees: write it out before they change.
  static PropertyTreePtr ThreeWayMerge(const PropertyTree& source, const PropertyTree* firstCheck,
                                       const PropertyTree* secondCheck);

  // Forgets the cache and the checksum flag.
  static void ResetForTests();
};

}  // namespace Halvorn::Config
