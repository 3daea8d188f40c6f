#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/prefs/Preferences.h"
#include "framework/core/config/ConfigHash.h"
#include "framework/core/ids/CryptographyUtility.h"
#include "tests/support/TempFolder.h"

namespace App {
namespace {

namespace fs = std::filesystem;

// The program, started anew for each run, re-applies the permanent patch stored by an earlier
// run before it creates its logger: the packaged logger section shows Info lines, the patch hides
// them.
class StoredConfigPatchTest : public ::testing::Test {
 protected:
  // Everything the program wrote, standard output and standard error together.
  std::string Run() const {
    const std::string command =
        std::string(HALVORN_VELMORA) + " --headless --frames 3 --seed 1 --data-dir '" + data_.string() + "' 2>&1";
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      std::array<char, 4096> buffer;
      while (const std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe))
        output.append(buffer.data(), read);
      EXPECT_EQ(::pclose(pipe), 0) << output;
    }
    return output;
  }

  void StorePatch(const std::string& patch) const {
    std::ofstream(data_ / "lastPatch.json") << patch;
    std::ofstream(data_ / "lastCounterPatch.json") << R"({"logger":{"releaseBuildFilterSettings":{"typeFilter":7}}})";
    auto store = Engine::Preferences::OpenInFolder(data_);
    store->SetString("Core_PatchedConfigHash", Halvorn::Data::Config::ConfigHash::HashValue);
    store->SetString("Core_LastPatchId", Halvorn::Utility::CryptographyUtility::MD5(patch));
    ASSERT_TRUE(store->Save());
  }

  static bool ShowsInfo(const std::string& output) {
    return output.find("Initialize service of type 'Halvorn.FilteredLoggerConfigurator.LoggerConfiguratorService'") !=
           std::string::npos;
  }

  // A folder of its own for each test, so that parallel runs of the suite do not share one.
  Halvorn::Testing::TempFolder folder_;
  const fs::path data_ = folder_.Path();
};

TEST_F(StoredConfigPatchTest, NextStartAppliesTheStoredPatchOrDropsAnUnreadableOne) {
  EXPECT_TRUE(ShowsInfo(Run()));

  StorePatch(R"({"logger":{"releaseBuildFilterSettings":{"typeFilter":6}}})");
  EXPECT_FALSE(ShowsInfo(Run()));
  EXPECT_TRUE(fs::exists(data_ / "lastPatch.json"));

  StorePatch(R"({"logger":{"releaseBuildFilterSettings":)");
  EXPECT_TRUE(ShowsInfo(Run()));
  EXPECT_FALSE(fs::exists(data_ / "lastPatch.json"));
  EXPECT_FALSE(fs::exists(data_ / "lastCounterPatch.json"));
  EXPECT_EQ(Engine::Preferences::OpenInFolder(data_)->GetString("Core_LastPatchId", "unset"), "");
}

}  // namespace
}  // namespace App
