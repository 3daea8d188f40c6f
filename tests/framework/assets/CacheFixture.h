#pragma once
// A fresh persistent-data folder cached as the application's, the assets types registered, the
// log captured, and helpers to lay out cache files as a download or an earlier run left them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/core/TypeRegistry.h"
#include "engine/files/ApplicationPaths.h"
#include "framework/assets/AssetsTypes.h"
#include "framework/core/Exceptions.h"
#include "framework/core/hostix/Application.h"
#include "framework/core/threads/ThreadUtility.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace Halvorn::Testing {

class CacheTest : public ::testing::Test {
 protected:
  CacheTest() {
    std::filesystem::create_directories(folder_ / "persistent");
    std::filesystem::create_directories(folder_ / "content");
    Engine::Paths::Set({folder_ / "content", folder_ / "persistent", folder_ / "cache"});
    Hostix::Application::ResetForTests();
    Hostix::Application::CacheRuntimeValues();
    Utility::ThreadUtility::ResetForTests();
    Utility::ThreadUtility::SetMainThreadId();
    Assets::RegisterAssetsTypes();
  }
  ~CacheTest() override {
    Exceptions::ResetForTests();
    Utility::ThreadUtility::ResetForTests();
    Hostix::Application::ResetForTests();
    Engine::Paths::Reset();
  }

  std::filesystem::path Persistent(std::string_view relative = {}) const {
    return folder_ / "persistent" / std::filesystem::path(relative);
  }
  // Writes a file under the persistent folder.
  void Put(std::string_view relative, std::string_view bytes) const {
    folder_.Write(std::filesystem::path("persistent") / relative, bytes);
  }
  // An entry as a finished download leaves it: the file at base + extension and its metadata.
  void PutEntry(std::string_view base, unsigned version, std::string_view extension,
                std::string_view bytes = "content") const {
    Put(std::string(base) + std::string(extension), bytes);
    Put(std::string(base) + ".meta", R"({"fileVersion":)" + std::to_string(version) +
                                         R"(,"mimeType":"x","fileExtension":")" + std::string(extension) + R"("})");
  }
  bool Exists(std::string_view relative) const { return std::filesystem::exists(Persistent(relative)); }
  std::string Read(std::string_view relative) const {
    std::ifstream in(Persistent(relative), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  bool Logged(FilteredLogger::Severity severity, const std::string& message) const {
    for (const auto& m : log_.Messages(severity))
      if (m == message) return true;
    return false;
  }

  TempFolder folder_;
  LogCapture log_;
};

}  // namespace Halvorn::Testing
