#pragma once
// One run of the program: sets the engine up as the options ask (folders, preference store,
// window or headless, scripted input), runs the main loop to its end, and says how it went.

#include <iosfwd>

#include "app/launch/LaunchOptions.h"

namespace App {

// Exit codes of the program.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Writes the start and end lines to `out`, problems to `err`; returns the exit code.
int RunGame(const LaunchOptions& options, std::ostream& out, std::ostream& err);

}  // namespace App
