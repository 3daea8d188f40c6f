#include "framework/core/config/ConfigTools.h"

#include <exception>

#include "engine/files/ContentFolder.h"
#include "framework/core/Core.h"
#include "framework/core/config/ConfigHash.h"
#include "framework/core/config/ConfigToolsStorage.h"
#include "framework/core/files/FileUtility.h"
#include "framework/core/ids/CryptographyUtility.h"
#include "framework/core/json/Json.h"
#include "framework/core/logging/Log.h"
#include "framework/core/reflection/ReflectionUtility.h"

namespace Halvorn::Config {
namespace {

using detail::StoredPatch;
using Serialization::Json::Json;
using Utility::FileUtility;
using Utility::TargetDirectory;

struct State {
  ConfigTools::ConfigPtr lastLoadedConfig;
  bool isConfigFileUnchanged = false;
};

State& GetState() {
  static State state;
  return state;
}

// The configuration takes over the parsed tree's entries.
ConfigTools::ConfigPtr NewConfig(const PropertyTreePtr& parsed) {
  return parsed ? std::make_shared<Config>(*parsed) : std::make_shared<Config>();
}

// A record stored under another build's checksum (or under none) is never in force.
bool StoredPatchInForce(const std::string& expectedChecksum) {
  return !expectedChecksum.empty() && StoredPatch::Exists() && StoredPatch::PatchedConfigHash() == expectedChecksum;
}

// The stored patch and its counter-patch, both parsed.
struct ParsedRecord {
  PropertyTreePtr patch;
  PropertyTreePtr counterPatch;
};

// Kept for a later start that can read it; this run starts from the packaged configuration.
void KeepUnappliedRecord(const std::string& why) {
  Log::Error("The stored config patch is not applied during this run and is kept: " + why + ".");
}

// The record when it is whole and sound; nullopt (logged) when it is known to be bad, and then
// `discard` is set, or when it cannot be read now.
std::optional<ParsedRecord> ReadStoredRecord(bool& discard) {
  discard = false;
  if (const std::string unreadable = StoredPatch::Unreadable(); !unreadable.empty()) {
    KeepUnappliedRecord(unreadable);
    return std::nullopt;
  }
  discard = true;
  const auto patchText = StoredPatch::ReadPatch();
  const auto counterText = StoredPatch::ReadCounterPatch();
  if (!patchText || patchText->empty() || !counterText || counterText->empty()) {
    Log::Error("The stored config patch or its counter-patch is missing. The stored patch is discarded.");
    return std::nullopt;
  }
  const std::string lastPatchId = StoredPatch::LastPatchId();
  if (!lastPatchId.empty() && lastPatchId != ConfigTools::GetChecksum(*patchText)) {
    Log::Error("The stored config patch does not match its recorded checksum. The stored patch is discarded.");
    return std::nullopt;
  }
  try {
    return ParsedRecord{Json::GetPropertyTreeFromJson(*patchText), Json::GetPropertyTreeFromJson(*counterText)};
  } catch (const std::exception& e) {
    Log::ErrorFormat("The stored config patch is corrupted and is discarded. Details in exception:\n{0}", e.what());
    return std::nullopt;
  }
}

void ReapplyStoredPatch(PropertyTree& config) {
  if (const std::string unreadable = StoredPatch::StoreUnreadable(); !unreadable.empty()) {
    // Its keys cannot be checked, and nothing may be written over them.
    if (StoredPatch::Exists()) KeepUnappliedRecord("the preference store could not be read (" + unreadable + ")");
    return;
  }
  StoredPatch::Recover();
  if (!StoredPatch::Exists()) return;
  if (!StoredPatchInForce(ConfigTools::ExpectedChecksum())) {
    // The application was rebuilt since the patch was stored.
    StoredPatch::Discard();
    return;
  }
  bool discard = false;
  const auto record = ReadStoredRecord(discard);
  if (!record) {
    if (discard) StoredPatch::Discard();
    return;
  }
  config.Update(*record->patch);
}

void StorePatch(const PropertyTree& counterPatch, std::string_view patchText, const std::string& patchId,
                const std::string& expectedChecksum) {
  if (expectedChecksum.empty()) {
    // It could never be re-applied: a record without a build checksum is discarded at the next load.
    Log::Warning("The config has no build checksum; the patch is applied until the application quits.");
    return;
  }
  const std::string counterText = Json::GetJsonFromPropertyTree(counterPatch);
  if (!StoredPatch::Store(counterText, patchText, patchId, expectedChecksum)) {
    Log::Error("Could not save patch on the disk because of I/O Exception");
  }
}

}  // namespace

ConfigTools::ConfigPtr ConfigTools::LoadConfig(bool forceReload) {
  State& state = GetState();
  if (!state.lastLoadedConfig || forceReload) state.lastLoadedConfig = LoadConfigFromFile();
  return state.lastLoadedConfig;
}

ConfigTools::ConfigPtr ConfigTools::LoadConfigFromFile() {
  const auto text = LoadConfigText(false);
  return text ? LoadConfig(std::string_view(*text)) : NewConfig(nullptr);
}

void ConfigTools::ResetConfigCache() { GetState().lastLoadedConfig.reset(); }

std::optional<std::string> ConfigTools::LoadConfigText(bool checkStreamingAssets) {
  if (checkStreamingAssets && FileUtility::FileExists(RelativeConfigPath, TargetDirectory::StreamingAssets)) {
    if (auto text = FileUtility::ReadTextFile(RelativeConfigPath, TargetDirectory::StreamingAssets)) return text;
  }
  auto text = Engine::ContentFolder::Application().ReadResourceText(ConfigResourcePath);
  if (!text || text->empty()) {
    Log::Warning("Local config not found");
    return std::nullopt;
  }
  const std::string expected = ExpectedChecksum();
  GetState().isConfigFileUnchanged = !expected.empty() && GetChecksum(*text) == expected;
  return text;
}

ConfigTools::ConfigPtr ConfigTools::LoadConfig(std::string_view configText) {
  PropertyTreePtr parsed;
  try {
    parsed = Json::GetPropertyTreeFromJson(configText);
  } catch (const std::exception& e) {
    Log::Error("Corrupted config file. Check config.json.");
    Log::Error(e.what());
    return nullptr;
  }
  ConfigPtr config = NewConfig(parsed);
  ReapplyStoredPatch(*config);
  return config;
}

void ConfigTools::ApplyPatch(std::string_view patchText, bool permanent) {
  // The running configuration; before the framework has one, the cached one it will start with.
  std::shared_ptr<PropertyTree> config = Core::Config();
  if (!config) config = LoadConfig();
  if (config) ApplyPatch(patchText, permanent, *config);
}

void ConfigTools::ApplyPatch(std::string_view patchText, bool permanent, PropertyTree& config) {
  const std::string patchId = GetChecksum(patchText);
  const std::string lastPatchId = StoredPatch::LastPatchId();
  if (!lastPatchId.empty() && lastPatchId == patchId && StoredPatch::Exists()) {
    Log::Info("New patch is identical to currently applied one");
    return;
  }
  PropertyTreePtr patch;
  try {
    patch = Json::GetPropertyTreeFromJson(patchText);
  } catch (const std::exception& e) {
    Log::ErrorFormat("Unable to apply patch. Invalid json format. Details in exception:\n{0}", e.what());
    return;
  }

  const std::string expected = ExpectedChecksum();
  if (!StoredPatchInForce(expected)) {
    if (permanent) StorePatch(*ThreeWayMerge(*patch, &config, &config), patchText, patchId, expected);
    config.Update(*patch);
    return;
  }

  if (const std::string unreadable = StoredPatch::Unreadable(); !unreadable.empty()) {
    // The earlier patch cannot be undone without it; it is kept for a start that can read it.
    Log::Error("Can't load last patch's counter-patch. To prevent data corruption, merge won't happen! " + unreadable +
               ".");
    return;
  }
  const auto counterText = StoredPatch::ReadCounterPatch();
  PropertyTreePtr counter;
  try {
    if (counterText && !counterText->empty()) counter = Json::GetPropertyTreeFromJson(*counterText);
  } catch (const std::exception& e) {
    Log::ErrorFormat("Unable to apply patch. Invalid json format. Details in exception:\n{0}", e.what());
  }
  if (!counter) {
    // Without it the old patch cannot be undone; its record goes, so the next start is clean.
    Log::Error("Can't load last patch's counter-patch. To prevent data corruption, merge won't happen!");
    StoredPatch::Discard();
    return;
  }
  if (permanent) StorePatch(*ThreeWayMerge(*patch, counter.get(), &config), patchText, patchId, expected);
  // Values of the old patch that the new one leaves alone go back to what they were before it.
  counter->Update(*patch);
  config.Update(*counter);
}

bool ConfigTools::IsConfigFileUnchanged() { return GetState().isConfigFileUnchanged; }

std::string ConfigTools::GetChecksum(std::string_view data) { return Utility::CryptographyUtility::MD5(data); }

std::string ConfigTools::ExpectedChecksum() {
  const auto* type = Utility::ReflectionUtility::GetType(Data::Config::ConfigHash::FullName);
  if (!type) return {};
  for (const auto* field : type->GetAttributes<Data::Config::StaticTextField>()) {
    if (field->name == Data::Config::ConfigHash::HashValueFieldName) return field->value;
  }
  return {};
}

void ConfigTools::ResetForTests() { GetState() = State{}; }

}  // namespace Halvorn::Config
