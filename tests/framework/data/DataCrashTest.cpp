// A process killed at any moment while it saves a data container in a loop must leave a store
// from which the container loads, holding a generation no older than the last save it reported.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "framework/data/containers/DataContainerUtility.h"
#include "tests/framework/data/StoreFixture.h"

namespace Halvorn::Data {
namespace {

struct KilledRun {
  int lastReported = -1;
  std::string failure;
};

// Starts the saver, lets it report one finished save, waits `delay` more, then kills it.
KilledRun RunAndKill(const std::filesystem::path& folder, std::chrono::microseconds delay) {
  KilledRun run;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return {-1, "pipe failed"};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], STDOUT_FILENO);
    ::execl(HALVORN_DATA_SAVE_LOOP, HALVORN_DATA_SAVE_LOOP, folder.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string output;
  char buffer[256];
  ssize_t n;
  auto reported = [&output] { return output.find("\n1\n") != std::string::npos || output.starts_with("1\n"); };
  while (!reported() && (n = ::read(fds[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<std::size_t>(n));
  if (!reported()) run.failure = "the saver stopped before its first save";
  std::this_thread::sleep_for(delay);
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  if (run.failure.empty() && !(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
    run.failure = "the saver ended on its own, status " + std::to_string(status);
  std::size_t start = 0;
  // Only lines of digits are reports; the saver's log may share the stream.
  for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = output.substr(start, end - start);
    if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) run.lastReported = std::stoi(line);
  }
  return run;
}

class DataCrashTest : public Testing::StoreTest {};

TEST_F(DataCrashTest, KilledWhileSavingLeavesAContainerThatLoads) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMicros(0, 20000);
  Configuration::DataConfigNode node;
  const auto& configuration = *node.dataContainers.front();
  for (int attempt = 0; attempt < 25; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    Engine::Preferences::Reset();
    store_.reset();
    const KilledRun run = RunAndKill(folder_, std::chrono::microseconds(delayMicros(random)));
    ASSERT_EQ(run.failure, "");
    Open();
    auto container =
        DataContainerUtility::CreateForStack(configuration, *configuration.CurrentDataContainerDefinition(), "");
    container->Initialize(false, [](bool) {});
    PropertyDataMap loaded;
    ASSERT_TRUE(container->TryLoadAll(loaded, nullptr));
    ASSERT_TRUE(loaded.count("generation"));
    const auto generation =
        std::dynamic_pointer_cast<SmartProperty<std::int32_t>>(loaded.at("generation")->Property())->Value();
    EXPECT_GE(generation, run.lastReported);
    EXPECT_LE(generation, run.lastReported + 1);
  }
}

}  // namespace
}  // namespace Halvorn::Data
