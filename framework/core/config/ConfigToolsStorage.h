#pragma once
// The stored record of the last permanent configuration patch: two files in the persistent-data
// folder and two preference keys. A record is stored as one unit: both texts are written under
// temporary names, then the keys are saved (the commit: "Core_LastPatchId" names the new patch),
// then the texts are renamed into place, the counter-patch first. A start after an interruption
// finishes a committed record and drops an uncommitted one, so the files never pair one patch
// with another's counter-patch. Internal to ConfigTools.

#include <optional>
#include <string>
#include <string_view>

namespace Halvorn::Config::detail {

class StoredPatch {
 public:
  // Whether "lastPatch.json" exists: the record's marker.
  static bool Exists();
  // The file's text; nullopt when it is missing or cannot be read (see Unreadable).
  static std::optional<std::string> ReadPatch();
  static std::optional<std::string> ReadCounterPatch();
  // Why a record file that exists cannot be read ("'<path>' could not be read"); empty when both
  // that exist can be.
  static std::string Unreadable();
  static std::string PatchedConfigHash();
  static std::string LastPatchId();
  // Why the preference store holding the keys could not be read; empty when it could. The
  // record can then neither be checked nor changed.
  static std::string StoreUnreadable();

  // Completes or drops a store that was interrupted (see above); call before reading the record.
  static void Recover();
  // Writes the whole record and saves the preference store. On a failure before the commit the
  // earlier record stays as it was and false is returned.
  static bool Store(std::string_view counterPatchText, std::string_view patchText, std::string_view patchId,
                    std::string_view buildChecksum);
  // Deletes both files and empties both keys.
  static void Discard();
};

}  // namespace Halvorn::Config::detail
