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

// A rename within one folder replaces the old file in one step: a reader sees the old text or
// the new one, never a part.
bool ReplaceFile(std::string_view fileName, std::string_view text) {
  const std::string temporary = TemporaryName(fileName);
  if (!FileUtility::WriteTextFile(temporary, text, kDirectory)) return false;
  const auto from = FileUtility::GetGlobalPathToFile(temporary, kDirectory);
  const auto to = FileUtility::GetGlobalPathToFile(fileName, kDirectory);
  std::error_code error;
  if (from && to) std::filesystem::rename(*from, *to, error);
  if (!from || !to || error) {
    Log::Error("Cannot replace " + std::string(fileName) + ". " + error.message());
    FileUtility::DeleteFile(temporary, kDirectory);
    return false;
  }
  return true;
}

std::optional<std::string> Read(std::string_view fileName) {
  if (!FileUtility::FileExists(fileName, kDirectory)) return std::nullopt;
  return FileUtility::ReadTextFile(fileName, kDirectory);
}

}  // namespace

bool StoredPatch::Exists() { return FileUtility::FileExists(ConfigTools::LastPatchFilename, kDirectory); }

std::optional<std::string> StoredPatch::ReadPatch() { return Read(ConfigTools::LastPatchFilename); }

std::optional<std::string> StoredPatch::ReadCounterPatch() { return Read(ConfigTools::LastCounterPatchFilename); }

std::string StoredPatch::PatchedConfigHash() {
  return Engine::Preferences::Store().GetString(ConfigTools::PatchedConfigHashKey, "");
}

std::string StoredPatch::LastPatchId() {
  return Engine::Preferences::Store().GetString(ConfigTools::LastPatchIdKey, "");
}

bool StoredPatch::Store(std::string_view counterPatchText, std::string_view patchText, std::string_view patchId,
                        std::string_view buildChecksum) {
  bool stored = ReplaceFile(ConfigTools::LastCounterPatchFilename, counterPatchText) &&
                ReplaceFile(ConfigTools::LastPatchFilename, patchText);
  if (stored) {
    Engine::IPreferenceStore& store = Engine::Preferences::Store();
    store.SetString(ConfigTools::LastPatchIdKey, patchId);
    store.SetString(ConfigTools::PatchedConfigHashKey, buildChecksum);
    stored = store.Save();
  }
  if (!stored) Discard();
  return stored;
}

void StoredPatch::Discard() {
  // The patch file first: without it the rest is no record at all.
  FileUtility::DeleteFile(ConfigTools::LastPatchFilename, kDirectory);
  FileUtility::DeleteFile(ConfigTools::LastCounterPatchFilename, kDirectory);
  Engine::IPreferenceStore& store = Engine::Preferences::Store();
  store.SetString(ConfigTools::PatchedConfigHashKey, "");
  store.SetString(ConfigTools::LastPatchIdKey, "");
  store.Save();
}

}  // namespace Halvorn::Config::detail
