#include "framework/core/config/ConfigToolsStorage.h"

#include <filesystem>
#include <system_error>

#include "engine/prefs/Preferences.h"
#include "framework/core/config/ConfigTools.h"
#include "framework/core/files/FileUtility.h"
#include "framework/core/logging/Log.h"

namespace Halvorn::Config::detail {
namespace {

using Utility::FileUtility;

constexpr auto kDirectory = ConfigTools::ConfigTargetDirectory;

std::string TemporaryName(std::string_view fileName) { return std::string(fileName) + ".tmp"; }

bool Exists(std::string_view fileName) { return FileUtility::FileExists(fileName, kDirectory); }

// A rename within one folder replaces the old file in one step: a reader sees the old text or
// the new one, never a part.
bool Rename(std::string_view from, std::string_view to) {
  const auto fromPath = FileUtility::GetGlobalPathToFile(from, kDirectory);
  const auto toPath = FileUtility::GetGlobalPathToFile(to, kDirectory);
  std::error_code error;
  if (fromPath && toPath) std::filesystem::rename(*fromPath, *toPath, error);
  if (!fromPath || !toPath || error) {
    Log::Error("Cannot replace " + std::string(to) + ". " + error.message());
    return false;
  }
  return true;
}

std::optional<std::string> Read(std::string_view fileName) {
  if (!Exists(fileName)) return std::nullopt;
  return FileUtility::ReadTextFile(fileName, kDirectory);
}

void DeleteTemporaries() {
  FileUtility::DeleteFile(TemporaryName(ConfigTools::LastPatchFilename), kDirectory);
  FileUtility::DeleteFile(TemporaryName(ConfigTools::LastCounterPatchFilename), kDirectory);
}

// Moves a committed record's texts into place, the counter-patch first.
bool MoveIntoPlace() {
  const std::string counter = TemporaryName(ConfigTools::LastCounterPatchFilename);
  if (Exists(counter) && !Rename(counter, ConfigTools::LastCounterPatchFilename)) return false;
  return Rename(TemporaryName(ConfigTools::LastPatchFilename), ConfigTools::LastPatchFilename);
}

}  // namespace

bool StoredPatch::Exists() { return detail::Exists(ConfigTools::LastPatchFilename); }

std::optional<std::string> StoredPatch::ReadPatch() { return Read(ConfigTools::LastPatchFilename); }

std::optional<std::string> StoredPatch::ReadCounterPatch() { return Read(ConfigTools::LastCounterPatchFilename); }

std::string StoredPatch::Unreadable() {
  for (std::string_view name : {ConfigTools::LastPatchFilename, ConfigTools::LastCounterPatchFilename}) {
    if (!detail::Exists(name) || Read(name)) continue;
    const auto path = FileUtility::GetGlobalPathToFile(name, kDirectory);
    return "'" + (path ? *path : std::string(name)) + "' could not be read";
  }
  return {};
}

std::string StoredPatch::PatchedConfigHash() {
  return Engine::Preferences::Store().GetString(ConfigTools::PatchedConfigHashKey, "");
}

std::string StoredPatch::LastPatchId() {
  return Engine::Preferences::Store().GetString(ConfigTools::LastPatchIdKey, "");
}

std::string StoredPatch::StoreUnreadable() { return Engine::Preferences::Store().ReadOnlyReason(); }

void StoredPatch::Recover() {
  const std::string patchTemporary = TemporaryName(ConfigTools::LastPatchFilename);
  if (!detail::Exists(patchTemporary)) {
    // Interrupted before the patch text was complete: nothing was committed.
    FileUtility::DeleteFile(TemporaryName(ConfigTools::LastCounterPatchFilename), kDirectory);
    return;
  }
  const auto text = Read(patchTemporary);
  if (!text) return;  // reported; decided at a start that can read it
  if (LastPatchId() == ConfigTools::GetChecksum(*text)) {
    MoveIntoPlace();
    return;
  }
  DeleteTemporaries();
}

bool StoredPatch::Store(std::string_view counterPatchText, std::string_view patchText, std::string_view patchId,
                        std::string_view buildChecksum) {
  Engine::IPreferenceStore& store = Engine::Preferences::Store();
  if (store.IsReadOnly()) {
    Log::Error("The config patch record is not changed: the preference store could not be read (" +
               store.ReadOnlyReason() + ")");
    return false;
  }
  if (!FileUtility::WriteTextFile(TemporaryName(ConfigTools::LastCounterPatchFilename), counterPatchText, kDirectory) ||
      !FileUtility::WriteTextFile(TemporaryName(ConfigTools::LastPatchFilename), patchText, kDirectory)) {
    DeleteTemporaries();
    return false;
  }
  const std::string previousId = LastPatchId();
  const std::string previousHash = PatchedConfigHash();
  store.SetString(ConfigTools::LastPatchIdKey, patchId);
  store.SetString(ConfigTools::PatchedConfigHashKey, buildChecksum);
  if (!store.Save()) {
    // Not committed: a later save of the store must not commit it either.
    store.SetString(ConfigTools::LastPatchIdKey, previousId);
    store.SetString(ConfigTools::PatchedConfigHashKey, previousHash);
    DeleteTemporaries();
    return false;
  }
  // Committed: a failure from here on is finished by the next start's Recover.
  return MoveIntoPlace();
}

void StoredPatch::Discard() {
  // The patch file first: without it the rest is no record at all.
  FileUtility::DeleteFile(ConfigTools::LastPatchFilename, kDirectory);
  FileUtility::DeleteFile(ConfigTools::LastCounterPatchFilename, kDirectory);
  DeleteTemporaries();
  Engine::IPreferenceStore& store = Engine::Preferences::Store();
  store.SetString(ConfigTools::PatchedConfigHashKey, "");
  store.SetString(ConfigTools::LastPatchIdKey, "");
  store.Save();
}

}  // namespace Halvorn::Config::detail
