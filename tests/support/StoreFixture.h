#pragma once
// A real preference-store file in a fresh folder of the test's temporary directory, which a test
// can close and open again as a later run of the program would, and a store whose saves fail.

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/files/ApplicationPaths.h"
#include "engine/prefs/Preferences.h"
#include "framework/core/hostix/Application.h"
#include "tests/support/DataTestFixture.h"

namespace Halvorn::Testing {

class StoreTest : public DataTest {
 protected:
  StoreTest() {
    static std::atomic<int> counter{0};
    folder_ = std::filesystem::path(::testing::TempDir()) /
              ("data_store_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / "content");
    Engine::Paths::Set({folder_ / "content", folder_, folder_ / "cache"});
    Hostix::Application::ResetForTests();
    Hostix::Application::CacheRuntimeValues();
    Open();
  }
  ~StoreTest() override {
    Engine::Preferences::Reset();
    store_.reset();
    Hostix::Application::ResetForTests();
    Engine::Paths::Reset();
    std::filesystem::remove_all(folder_);
  }

  // The store file, installed as the process's store.
  void Open() {
    store_ = Engine::Preferences::OpenInFolder(folder_);
    Engine::Preferences::SetStore(store_);
  }

  // Drops every object over the file and opens it again.
  void Reopen() {
    Engine::Preferences::Reset();
    store_.reset();
    Open();
  }

  std::vector<std::filesystem::path> Dumps() const {
    std::vector<std::filesystem::path> files;
    if (std::filesystem::exists(folder_ / "DataContainerDump"))
      for (const auto& entry : std::filesystem::directory_iterator(folder_ / "DataContainerDump"))
        files.push_back(entry.path());
    return files;
  }

  std::filesystem::path folder_;
  std::shared_ptr<Engine::IPreferenceStore> store_;
};

// Strings only; Save and the read-only reason answer what the test sets.
class FailingStore : public Engine::IPreferenceStore {
 public:
  std::string GetString(std::string_view key, std::string_view defaultValue) const override {
    auto it = values.find(std::string(key));
    return it == values.end() ? std::string(defaultValue) : it->second;
  }
  std::int32_t GetInt(std::string_view, std::int32_t defaultValue) const override { return defaultValue; }
  float GetFloat(std::string_view, float defaultValue) const override { return defaultValue; }
  void SetString(std::string_view key, std::string_view value) override { values[std::string(key)] = value; }
  void SetInt(std::string_view, std::int32_t) override {}
  void SetFloat(std::string_view, float) override {}
  bool HasKey(std::string_view key) const override { return values.count(std::string(key)) > 0; }
  void DeleteKey(std::string_view key) override { values.erase(std::string(key)); }
  void DeleteAll() override { values.clear(); }
  bool Save() override { return saveSucceeds; }
  const std::string& ReadOnlyReason() const override { return readOnlyReason; }

  std::map<std::string, std::string> values;
  bool saveSucceeds = false;
  std::string readOnlyReason;
};

}  // namespace Halvorn::Testing
