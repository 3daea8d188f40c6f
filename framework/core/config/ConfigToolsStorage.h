#pragma once
// The stored record of the last permanent configuration patch: two files in the persistent-data
// folder and two preference keys. Files are written under a temporary name and renamed into
// place, the counter-patch first and the keys last, so that an interrupted store never leaves a
// patch without its counter-patch on record. Internal to ConfigTools.

#include <optional>
#include <string>
#include <string_view>

namespace Halvorn::Config::detail {

class StoredPatch {
 public:
  // Whether "lastPatch.json" exists: the record's marker.
  static bool Exists();
  static std::optional<std::string> ReadPatch();
  static std::optional<std::string> ReadCounterPatch();
  static std::string PatchedConfigHash();
  static std::string LastPatchId();

  // Writes the whole record and saves the preference store. On a failure, what was written is
  // discarded again (so no half record stays) and false is returned.
  static bool Store(std::string_view counterPatchText, std::string_view patchText, std::string_view patchId,
                    std::string_view buildChecksum);
  // Deletes both files and empties both keys.
  static void Discard();
};

}  // namespace Halvorn::Config::detail
