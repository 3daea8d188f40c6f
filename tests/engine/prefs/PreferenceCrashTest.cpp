// A process killed at a random moment while it saves in a loop must leave a store that opens and
// holds exactly one complete generation, never older than the last save it reported finished.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "engine/prefs/Preferences.h"
#include "tests/engine/support/TempFolder.h"
#include "tests/helpers/PreferenceGenerations.h"

namespace {

struct KilledRun {
  int lastReported = -1;  // the last generation whose Save returned true, -1 when none
  std::string failure;
};

int LastNumber(const std::string& lines) {
  int last = -1;
  std::size_t start = 0;
  for (std::size_t end; (end = lines.find('\n', start)) != std::string::npos; start = end + 1) {
    last = std::stoi(lines.substr(start, end - start));
  }
  return last;
}

// Starts the saver, lets it report one finished save, waits `delay` more, then kills it.
KilledRun RunAndKill(const std::filesystem::path& folder, std::chrono::microseconds delay) {
  KilledRun run;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return {-1, "pipe failed"};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], STDOUT_FILENO);
    ::execl(HALVORN_PREFERENCE_SAVE_LOOP, HALVORN_PREFERENCE_SAVE_LOOP, folder.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string output;
  char buffer[256];
  ssize_t n;
  while (output.find('\n') == std::string::npos && (n = ::read(fds[0], buffer, sizeof buffer)) > 0) {
    output.append(buffer, static_cast<std::size_t>(n));
  }
  if (output.find('\n') == std::string::npos) run.failure = "the saver stopped before its first save";
  std::this_thread::sleep_for(delay);
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  if (run.failure.empty() && !(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
    run.failure = "the saver ended on its own, status " + std::to_string(status);
  }
  run.lastReported = LastNumber(output);
  return run;
}

}  // namespace

TEST(PreferenceCrash, KilledWhileSavingLeavesExactlyOneGeneration) {
  namespace Generations = TestSupport::PreferenceGenerations;
  TestSupport::TempFolder folder;
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMicros(0, 15000);

  int previous = 0;
  for (int attempt = 0; attempt < 40; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    const KilledRun run = RunAndKill(folder.Path(), std::chrono::microseconds(delayMicros(random)));
    ASSERT_EQ(run.failure, "");
    auto store = Engine::Preferences::OpenInFolder(folder.Path());
    std::string problem;
    const auto generation = Generations::Check(*store, problem);
    ASSERT_TRUE(generation.has_value()) << problem;
    // A save that reported success is kept; the one running when the kill came may also be.
    EXPECT_GE(*generation, run.lastReported);
    EXPECT_LE(*generation, run.lastReported + 1);
    EXPECT_GT(*generation, previous);
    previous = *generation;
  }
}
