#pragma once
// The application's folders in a fresh temporary folder, a real preference store in it and a
// recorded log; a "relaunch" drops everything held in memory and opens the store again from disk.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/TypeRegistry.h"
#include "engine/files/ApplicationPaths.h"
#include "engine/prefs/MemoryPreferenceStorage.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/Preferences.h"
#include "engine/prefs/SqlitePreferenceStorage.h"
#include "framework/core/config/ConfigHash.h"
#include "framework/core/config/ConfigTools.h"
#include "framework/core/hostix/Application.h"
#include "framework/core/ids/SimpleGuid.h"
#include "tests/support/LogCapture.h"

namespace Halvorn::Testing {

class ConfigToolsFixture : public ::testing::Test {
 protected:
  using ConfigTools = Config::ConfigTools;
  using Severity = FilteredLogger::Severity;

  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() / ("halvorn-config-" + Utility::SimpleGuid::NewGuid(12));
    content_ = root_ / "content";
    persistent_ = root_ / "persistent";
    for (const auto& folder : {content_, persistent_, root_ / "cache"}) std::filesystem::create_directories(folder);
    Engine::Paths::Set({content_, persistent_, root_ / "cache"});
    Hostix::Application::ResetForTests();
    Hostix::Application::CacheRuntimeValues();
    Data::Config::RegisterConfigHashType();
    log_ = std::make_unique<LogCapture>();
    Relaunch();
  }

  void TearDown() override {
    log_.reset();
    ConfigTools::ResetForTests();
    Engine::Preferences::Reset();
    Hostix::Application::ResetForTests();
    Engine::Paths::Reset();
    std::filesystem::remove_all(root_);
  }

  // A fully reset state: no cached configuration, the store read back from its file.
  void Relaunch() {
    ConfigTools::ResetForTests();
    Engine::Preferences::Reset();
    Engine::Preferences::SetStore(Engine::Preferences::OpenInFolder(persistent_));
  }

  // A relaunch whose store could read only part of its file: it holds what the file holds but is
  // read-only, as after a damaged page.
  void RelaunchWithStoreReadInPart(std::string reason) {
    ConfigTools::ResetForTests();
    Engine::Preferences::Reset();
    auto storage = std::make_unique<Engine::MemoryPreferenceStorage>(
        Engine::SqlitePreferenceStorage(persistent_ / Engine::Preferences::FileName).Load().values);
    storage->SetLoadFailure(std::move(reason));
    Engine::Preferences::SetStore(std::make_shared<Engine::PreferenceStore>(std::move(storage)));
  }

  void Package(std::string_view text) const { Put(content_ / "Core" / "config.json", text); }

  static void Put(const std::filesystem::path& file, std::string_view text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  static std::optional<std::string> Get(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::filesystem::path Stored(std::string_view name) const { return persistent_ / name; }
  static std::string Key(std::string_view key) { return Engine::Preferences::Store().GetString(key, ""); }

  // The value at a "/" path of the tree; nullopt when nothing is there.
  static std::optional<std::string> ValueAt(const PropertyTree& tree, std::string_view path) {
    const auto property = tree.GetProperty(path);
    return property ? std::optional<std::string>(property->Value()) : std::nullopt;
  }

  std::filesystem::path root_, content_, persistent_;
  std::unique_ptr<LogCapture> log_;
};

}  // namespace Halvorn::Testing
