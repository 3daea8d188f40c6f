// The desktop and headless front end.

#include <iostream>
#include <string_view>
#include <vector>

#include "app/launch/GameRun.h"
#include "app/launch/LaunchOptions.h"
#include "engine/platform/StandardStreams.h"
#include "engine/platform/StopSignals.h"

int main(int argc, char** argv) {
  // Comes before anything below can write to the streams.
  Engine::KeepStandardStreamsOpen();
  Engine::StopSignals::Install();
  // The views point into argv, which lasts as long as the program.
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const App::LaunchParse parse = App::ParseLaunchOptions(args);
  // Checked before help: a faulty command line ends with the usage on the error stream and the
  // usage exit code, while help that was asked for goes to standard output.
  if (!parse.options) {
    std::cerr << "velmora: " << parse.error << "\n" << App::UsageText("velmora");
    return App::kExitUsage;
  }
  if (parse.options->help) {
    std::cout << App::UsageText("velmora");
    return App::kExitOk;
  }
  return App::RunGame(*parse.options, std::cout, std::cerr);
}
