#pragma once
// The framework started headless through Core over a temporary data folder, with a "CoreAssets"
// section of the test's own, a local server for the downloads, and frames run until a condition
// holds (downloads finish on worker threads and come back through the main-thread queue).

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <stb_image_write.h>

#include "engine/resources/AssetBundle.h"
#include "framework/assets/AssetsTypes.h"
#include "framework/assets/service/AssetsService.h"
#include "framework/core/json/Json.h"
#include "tests/framework/assets/AssetsServer.h"
#include "tests/support/DataServiceFixture.h"

namespace Halvorn::Testing {

class AssetsServiceTest : public ServiceTest {
 protected:
  AssetsServiceTest() {
    Assets::RegisterAssetsTypes();
    UseConfig();
  }
  ~AssetsServiceTest() override { Engine::AssetBundle::UnloadAll(false); }

  // The section's JSON; `resources` is the list of configured resources.
  void SetSection(std::string members) {
    section_ = "{" + members + "}";
    UseConfig();
  }
  void NewProcess() {
    ServiceTest::NewProcess();
    UseConfig();
  }

  static std::shared_ptr<Assets::AssetsService> Service() {
    return std::dynamic_pointer_cast<Assets::AssetsService>(Core::Assets());
  }
  // Runs frames until `done` holds; the bound only keeps a broken build from hanging.
  bool RunUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 3000; ++i) {
      if (done()) return true;
      frames_.Run();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
  void RunFrames(int count) {
    for (int i = 0; i < count; ++i) {
      frames_.Run();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  std::filesystem::path Data(const std::string& relative = {}) const { return folder_ / relative; }
  bool Exists(const std::string& relative) const { return std::filesystem::exists(Data(relative)); }
  std::string Read(const std::string& relative) const {
    std::ifstream in(Data(relative), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void Put(const std::string& relative, std::string_view bytes) const {
    std::filesystem::create_directories(Data(relative).parent_path());
    std::ofstream(Data(relative), std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  void PutEntry(const std::string& base, unsigned version, const std::string& extension,
                std::string_view bytes = "content") const {
    Put(base + extension, bytes);
    Put(base + ".meta",
        R"({"fileVersion":)" + std::to_string(version) + R"(,"mimeType":"x","fileExtension":")" + extension + R"("})");
  }
  bool Logged(FilteredLogger::Severity severity, const std::string& message) const {
    for (const auto& m : log_.Messages(severity))
      if (m == message) return true;
    return false;
  }

  // A width x height image, PNG or JPEG.
  static std::string Image(int width, int height, bool jpeg = false) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height * 4), 200);
    std::string out;
    auto append = [](void* context, void* data, int size) {
      static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    if (jpeg)
      stbi_write_jpg_to_func(append, &out, width, height, 4, pixels.data(), 90);
    else
      stbi_write_png_to_func(append, &out, width, height, 4, pixels.data(), width * 4);
    return out;
  }

  AssetsServer server_;
  std::string section_ = "{}";

 private:
  void UseConfig() {
    Core::SetConfigLoader([this] {
      auto config = ConfigFromJson(configText_);
      config->RemovePropertyTree("CoreAssets");
      config->AddPropertyTree("CoreAssets", Serialization::Json::Json::GetPropertyTreeFromJson(section_));
      return config;
    });
  }
};

}  // namespace Halvorn::Testing
