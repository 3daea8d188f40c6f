// The program in a window on SDL's off-screen driver asks for consent with its dialog: only a
// click on its accept button grants, the answer is kept for later runs, and a kill while it is
// shown grants nothing.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/prefs/Preferences.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/TempFolder.h"

namespace App {
namespace {

using Halvorn::Testing::ProgramRun;
using Halvorn::Testing::ScopedVariable;

constexpr const char* kPolicyKeys[] = {"consent_status_PrivacyPolicy", "consent_status_Analytics",
                                       "consent_status_Profiling", "consent_status_Over16YearsOld"};
constexpr const char* kShownLine = "velmora: privacy popup \"Important Notice\" shown in the window";
constexpr const char* kAcceptedLine = "velmora: privacy popup accepted\n";

// The GL drivers keep allocations they never free: a sanitized program would fail its exit on them.
std::string WithoutLeakCheck() {
  const char* options = std::getenv("ASAN_OPTIONS");
  return (options && *options ? std::string(options) + ":" : std::string()) + "detect_leaks=0";
}

class GlConsentRun : public ::testing::Test {
 protected:
  std::string Data() const { return (folder_ / "data").string(); }

  // A finished window run of `frames` frames; its output in `output`.
  int Run(int frames, const std::vector<std::string>& more, std::string& output) const {
    std::vector<std::string> args{"--seed", "1", "--frames", std::to_string(frames), "--data-dir", Data()};
    args.insert(args.end(), more.begin(), more.end());
    ProgramRun run(HALVORN_VELMORA, args);
    const int code = run.ExitCode();
    output = run.Output();
    return code;
  }
  bool Headless(const std::string& output) const { return output.find("running headless") != std::string::npos; }
  std::vector<int> StoredStatuses() const {
    auto store = Engine::Preferences::OpenInFolder(folder_ / "data");
    std::vector<int> statuses;
    for (const char* key : kPolicyKeys) statuses.push_back(store->GetInt(key, -1));
    return statuses;
  }
  // Clicks the accept button's place on the 540x960 window every ten frames, whenever the dialog
  // comes up.
  std::string ClickingAccept() const {
    std::string script;
    for (int frame = 5; frame < 110; frame += 10)
      script += std::to_string(frame) + " down 0 270 240\n" + std::to_string(frame + 1) + " up 0 270 240\n";
    return folder_.Write("accept.txt", script).string();
  }

  Halvorn::Testing::TempFolder folder_;
  ScopedVariable driver_{"SDL_VIDEODRIVER", "offscreen"};
  ScopedVariable all_{"LC_ALL", "C"};
  const std::string sanitizerOptions_ = WithoutLeakCheck();
  ScopedVariable sanitizer_{"ASAN_OPTIONS", sanitizerOptions_.c_str()};
};

TEST_F(GlConsentRun, OnlyTheAcceptButtonGrantsAndTheAnswerIsKeptForLaterRuns) {
  std::string output;
  ASSERT_EQ(Run(30, {}, output), 0) << output;
  if (Headless(output)) GTEST_SKIP() << "no window here: " << output;
  EXPECT_NE(output.find(kShownLine), std::string::npos) << output;
  EXPECT_EQ(StoredStatuses(), (std::vector<int>{-1, -1, -1, -1})) << "granted without a click";

  ASSERT_EQ(Run(120, {"--input-script", ClickingAccept()}, output), 0) << output;
  EXPECT_NE(output.find(kAcceptedLine), std::string::npos) << output;
  EXPECT_EQ(StoredStatuses(), (std::vector<int>{1, 1, 1, 1}));

  ASSERT_EQ(Run(30, {}, output), 0) << output;
  EXPECT_EQ(output.find("velmora: privacy popup"), std::string::npos) << "asked again:\n" << output;
}

TEST_F(GlConsentRun, AKillWhileTheDialogIsShownGrantsNothingAndItIsShownAgain) {
  {
    ProgramRun run(HALVORN_VELMORA, {"--data-dir", Data()});
    const bool shown = run.WaitFor(kShownLine);
    if (!shown && Headless(run.Output())) GTEST_SKIP() << "no window here: " << run.Output();
    ASSERT_TRUE(shown) << run.Output();
    run.Signal(SIGKILL);
    run.Wait();
  }
  EXPECT_EQ(StoredStatuses(), (std::vector<int>{-1, -1, -1, -1}));
  std::string output;
  ASSERT_EQ(Run(30, {}, output), 0) << output;
  EXPECT_NE(output.find(kShownLine), std::string::npos) << output;
}

}  // namespace
}  // namespace App
