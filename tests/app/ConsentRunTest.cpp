// The program asks for consent as a player's machine runs it: the headless popup, its answer kept
// in the store file across runs, kills and a damaged store, and the device language's texts and
// addresses.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs/Preferences.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/TempFolder.h"

namespace App {
namespace {

namespace fs = std::filesystem;
using Halvorn::Testing::ProgramRun;
using Halvorn::Testing::ScopedVariable;

// StoredStatuses returns its values in this order, so the expected vectors below depend on it.
constexpr const char* kPolicyKeys[] = {"consent_status_PrivacyPolicy", "consent_status_Analytics",
                                       "consent_status_Profiling", "consent_status_Over16YearsOld"};
// Must match the program's output word for word. Some tests check that this line is absent, and
// those would pass unnoticed if the wording changed in the program alone.
constexpr const char* kPopupLine = "velmora: privacy popup \"Important Notice\"";
constexpr const char* kSavedLine = "ConsentService ApplyConsentStatusChange saved the consent statuses.";

std::string ReadAll(const fs::path& path) {
  // Binary mode keeps the bytes exactly as stored, which the comparison of the damaged file relies
  // on.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each test gets its own fixture object and with it its own data folder. Runs within one test
// share that folder, which is how an answer carries over from one run to the next.
class ConsentRunTest : public ::testing::Test {
 protected:
  fs::path Data() const { return folder_.Path() / "data"; }
  fs::path Store() const { return Data() / std::string(Engine::Preferences::FileName); }

  // A finished run of a few frames; its output in `output`.
  int Run(std::vector<std::string> more, std::string& output) const {
    std::vector<std::string> args{"--headless", "--seed", "1", "--frames", "20", "--data-dir", Data().string()};
    args.insert(args.end(), more.begin(), more.end());
    ProgramRun run(HALVORN_VELMORA, args);
    const int code = run.ExitCode();
    output = run.Output();
    return code;
  }
  std::vector<int> StoredStatuses() const {
    auto store = Engine::Preferences::OpenInFolder(Data());
    std::vector<int> statuses;
    // The default of -1 marks a key that was never stored, which keeps it apart from any stored
    // status the tests expect.
    for (const char* key : kPolicyKeys) statuses.push_back(store->GetInt(key, -1));
    return statuses;
  }

  Halvorn::Testing::TempFolder folder_;
  // The default addresses, whatever language the machine running the tests has.
  ScopedVariable all_{"LC_ALL", "C"};
};

TEST_F(ConsentRunTest, ThePopupWaitsForAcceptanceAndTheAnswerIsKeptForLaterRuns) {
  std::string output;
  // The first run has no answer and no player: the popup must show, stay open to the last frame
  // and store nothing, and the program must still exit with 0.
  ASSERT_EQ(Run({}, output), 0) << output;
  EXPECT_NE(output.find(kPopupLine), std::string::npos) << output;
  EXPECT_NE(output.find("accepting gives: PrivacyPolicy, Analytics, Profiling, Over16YearsOld"), std::string::npos);
  EXPECT_NE(output.find("privacy popup stays open"), std::string::npos) << output;
  EXPECT_EQ(output.find("not found in localization data"), std::string::npos) << "a popup text is not translated";
  EXPECT_EQ(StoredStatuses(), (std::vector<int>{-1, -1, -1, -1})) << "nothing granted without the player";

  ASSERT_EQ(Run({"--accept-consent"}, output), 0) << output;
  EXPECT_NE(output.find("privacy popup accepted (--accept-consent)"), std::string::npos) << output;
  EXPECT_EQ(StoredStatuses(), (std::vector<int>{1, 1, 1, 1}));

  // Without --accept-consent, only the stored answer can keep the popup away.
  ASSERT_EQ(Run({}, output), 0) << output;
  EXPECT_EQ(output.find(kPopupLine), std::string::npos) << "asked again:\n" << output;
}

TEST_F(ConsentRunTest, AnAnswerSavedBeforeAKillIsThereAtTheNextRun) {
  {
    // No --frames here, so the run is not cut short by a frame count before the signal ends it.
    ProgramRun run(HALVORN_VELMORA, {"--headless", "--accept-consent", "--data-dir", Data().string()});
    // The kill must come after the save is reported; an earlier one could hit before anything was
    // stored.
    ASSERT_TRUE(run.WaitFor(kSavedLine)) << run.Output();
    run.Signal(SIGKILL);
    // The process must be gone before the store is opened below.
    run.Wait();
  }
  EXPECT_EQ(StoredStatuses(), (std::vector<int>{1, 1, 1, 1}));
  std::string output;
  ASSERT_EQ(Run({}, output), 0) << output;
  EXPECT_EQ(output.find(kPopupLine), std::string::npos) << output;
}

TEST_F(ConsentRunTest, ADamagedStoreIsNotWrittenOverAndTheAnswersComeBackWithTheWholeFile) {
  std::string output;
  ASSERT_EQ(Run({"--accept-consent"}, output), 0) << output;
  {
    auto store = Engine::Preferences::OpenInFolder(Data());
    // 300 values of 200 characters make 60,000 bytes of text alone, so the file has many blocks of
    // 4096 bytes and one in the middle can be damaged. The scope ends the use of this store before
    // the file is handled as raw bytes.
    for (int i = 0; i < 300; ++i) store->SetString("filler_" + std::to_string(1000 + i), std::string(200, 'f'));
    ASSERT_TRUE(store->Save());
  }
  // The start of the middle block, by whole-number division: a file of 70,000 bytes has 17 full
  // blocks, 17 / 2 = 8, so the damage starts at 8 * 4096 = 32768.
  const std::size_t middle = fs::file_size(Store()) / 4096 / 2 * 4096;
  const std::string intact = ReadAll(Store());
  std::string damaged = intact;
  // Replaces as many bytes as it removes, so the file keeps its length and only its content is
  // wrong.
  damaged.replace(middle, 4096, std::string(4096, '\xA5'));
  // The temporary stream closes at the end of the statement, so the bytes are handed over before
  // the next run reads the file.
  std::ofstream(Store(), std::ios::binary | std::ios::trunc) << damaged;

  // Accepting again would normally save, which makes this the run most likely to overwrite the
  // file. It must exit with 1 and leave every byte as it was.
  EXPECT_EQ(Run({"--accept-consent"}, output), 1) << output;
  EXPECT_EQ(ReadAll(Store()), damaged) << "a damaged store was written over";

  // With the original bytes back, the earlier answer must count again, with no popup and no new
  // acceptance.
  std::ofstream(Store(), std::ios::binary | std::ios::trunc) << intact;
  ASSERT_EQ(Run({}, output), 0) << output;
  EXPECT_EQ(output.find(kPopupLine), std::string::npos) << output;
  EXPECT_EQ(StoredStatuses(), (std::vector<int>{1, 1, 1, 1}));
}

TEST_F(ConsentRunTest, AFrenchDeviceGetsTheFrenchTextsAndAddresses) {
  // LC_ALL outranks LC_MESSAGES, which outranks LANG. Both must be out of the way, including the
  // fixture's LC_ALL of "C", for LANG to choose the language.
  ScopedVariable all("LC_ALL", nullptr);
  ScopedVariable messages("LC_MESSAGES", nullptr);
  ScopedVariable lang("LANG", "fr_FR.UTF-8");
  std::string output;
  ASSERT_EQ(Run({}, output), 0) << output;
  EXPECT_NE(output.find("velmora: privacy popup \"Avis important\""), std::string::npos) << output;
  EXPECT_NE(output.find("[Accepter et continuer]"), std::string::npos) << output;
  // Catches single texts that lack a translation even though the title and the button have one.
  EXPECT_EQ(output.find("not found in localization data"), std::string::npos) << output;
  EXPECT_NE(output.find("https://velmora.example/legal/fr/terms-of-service.html"), std::string::npos) << output;
  EXPECT_NE(output.find("https://velmora.example/legal/fr/privacy-policy.html"), std::string::npos) << output;
}

}  // namespace
}  // namespace App
