#pragma once
// The process-wide preference store. Start-up opens it in the persistent-data folder and installs
// it; tests install a fresh one. Until one is installed, reads and writes go to a store in memory
// (reported once), so nothing crashes and nothing pretends to persist.

#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/prefs/IPreferenceStore.h"

namespace Engine {

class Preferences {
 public:
  static constexpr std::string_view FileName = "preferences.sqlite";

  // The store file in `folder` (created when missing). Defined by the SQLite storage library
  // (halvorn_engine_sqlite), which a program that opens a store file links.
  static std::shared_ptr<IPreferenceStore> OpenInFolder(const std::filesystem::path& folder);

  static IPreferenceStore& Store();
  static void SetStore(std::shared_ptr<IPreferenceStore> store);
  // Drops the installed store (tests).
  static void Reset();
};

}  // namespace Engine
