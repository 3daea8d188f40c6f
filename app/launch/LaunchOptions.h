#pragma once
// The program's command line: what a run is asked to do, read strictly (an unknown option or a
// malformed value is an error, never a guess).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace App {

struct LaunchOptions {
  bool headless = false;
  std::int64_t frames = 0;             // stop after this many frames; 0: run until closed
  std::filesystem::path dataDir;       // persistent data; empty: the user's data folder
  std::optional<std::uint64_t> seed;   // random seed; empty: chosen at start
  std::filesystem::path inputScript;   // scripted input; empty: none
  std::filesystem::path screenshot;    // PNG of the window after the last frame; empty: none
  std::filesystem::path intentExtras;  // JSON object standing for the opening intent's extras; empty: none
  std::filesystem::path contentDir;    // content folder (no command-line option; tests set it); empty: the packaged one
  bool acceptConsent = false;          // accept the privacy popup without a window
  bool help = false;
};

struct LaunchParse {
  std::optional<LaunchOptions> options;  // empty on error
  std::string error;                     // what is wrong, naming the option
};

// `args` excludes the program name. Options take their value as the next argument or after "=".
LaunchParse ParseLaunchOptions(std::span<const std::string_view> args);

std::string UsageText(std::string_view program);

}  // namespace App
