#pragma once
// Runs a saver program that reports each finished save as a line holding its number on standard
// output, lets it report its first save, waits `delay` more and kills it with SIGKILL. Lines that
// are not numbers (the saver's log) are ignored.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace Halvorn::Testing {

struct KilledRun {
  int lastReported = -1;  // the last save the saver reported finished, -1 when none
  std::string failure;
};

inline int LastReportedNumber(const std::string& output) {
  int last = -1;
  std::size_t start = 0;
  for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = output.substr(start, end - start);
    if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) last = std::stoi(line);
  }
  return last;
}

inline KilledRun RunAndKill(const char* program, const std::filesystem::path& folder, std::chrono::microseconds delay) {
  KilledRun run;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return {-1, "pipe failed"};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], STDOUT_FILENO);
    ::execl(program, program, folder.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string output;
  char buffer[256];
  ssize_t n;
  while (LastReportedNumber(output) < 0 && (n = ::read(fds[0], buffer, sizeof buffer)) > 0)
    output.append(buffer, static_cast<std::size_t>(n));
  if (LastReportedNumber(output) < 0) run.failure = "the saver stopped before its first save";
  std::this_thread::sleep_for(delay);
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  if (run.failure.empty() && !(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
    run.failure = "the saver ended on its own, status " + std::to_string(status);
  run.lastReported = LastReportedNumber(output);
  return run;
}

}  // namespace Halvorn::Testing
