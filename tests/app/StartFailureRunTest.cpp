// A start the game cannot run on ends the program with a non-zero code and one line saying so,
// whatever is wrong with the packaged configuration.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/CaseNames.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempFolder.h"

namespace App {
namespace {

namespace fs = std::filesystem;

// Reads the configuration byte for byte; a file that cannot be opened gives an empty string and no
// error.
std::string PackagedConfig() {
  std::ifstream in(fs::path(HALVORN_ASSETS_DIR) / "Core" / "config.json");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Swaps the first mention of the configured type for the given one. The quotes are part of the
// search, so a longer name that merely contains this one does not match. If the type is not found
// the text comes back unchanged, and a case expecting code 1 then fails because the packaged
// configuration starts normally.
std::string WithDataServiceType(const std::string& type) {
  std::string config = PackagedConfig();
  const std::string configured = "\"Halvorn.Data.DataService\"";
  const auto at = config.find(configured);
  if (at != std::string::npos) config.replace(at, configured.size(), "\"" + type + "\"");
  return config;
}

struct Case {
  const char* name;
  std::string config;  // the packaged configuration the program finds beside it
  int code;
  // Empty when the case expects no particular line.
  const char* line;  // on its own line of the output
};

std::string CaseName(const Case& c) { return c.name; }
// Makes a failing test print the case's name instead of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class StartFailureRunTest : public ::testing::TestWithParam<Case> {};

// Builds a private installation for the case, with the program, a copy of the assets and the
// case's configuration, and runs it from there.
TEST_P(StartFailureRunTest, EndsWithItsCodeAndLine) {
  const Case& c = GetParam();
  Halvorn::Testing::TempFolder folder;
  // The program looks for its content beside itself.
  const fs::path program = folder / "bin" / "velmora";
  fs::create_directories(program.parent_path());
  std::error_code linked;
  // A link saves copying the program, but it cannot cross file systems. The error code overload
  // reports that without throwing, and the copy below takes over.
  fs::create_hard_link(HALVORN_VELMORA, program, linked);
  if (linked) fs::copy_file(HALVORN_VELMORA, program);
  fs::copy(HALVORN_ASSETS_DIR, folder / "bin" / "assets", fs::copy_options::recursive);
  // Has to follow the copy of the assets, which would otherwise put the packaged file back. Being
  // a copy, it can be overwritten without touching the source assets.
  std::ofstream(folder / "bin" / "assets" / "Core" / "config.json", std::ios::trunc) << c.config;

  Halvorn::Testing::ProgramRun run(program.string(),
                                   {"--headless", "--frames", "3", "--data-dir", (folder / "data").string()});
  EXPECT_EQ(run.ExitCode(), c.code) << run.Output();
  if (*c.line) {
    // The newlines on both sides demand the whole line, so a longer message that merely contains
    // the text does not pass.
    EXPECT_NE(run.Output().find(std::string("\n") + c.line + "\n"), std::string::npos) << run.Output();
  }
}

// The last two cases expect the same line, as its wording covers both a missing type and one that
// is not a data service.
INSTANTIATE_TEST_SUITE_P(
    PackagedConfigurations, StartFailureRunTest,
    ::testing::Values(
        Case{"AsShipped", PackagedConfig(), 0, ""},
        Case{"Unparsable", "{\"servicesFacade\": {", 1, "velmora: the framework did not start; nothing was saved"},
        Case{"DataServiceTypeMissing", WithDataServiceType("Halvorn.Data.NoSuchService"), 1,
             "velmora: the framework started without its data service (the configured type is missing or is not a "
             "data service); nothing was saved"},
        Case{"DataServiceTypeOfAnotherService", WithDataServiceType("Halvorn.Hostix.SceneBehaviourHostService"), 1,
             "velmora: the framework started without its data service (the configured type is missing or is not a "
             "data service); nothing was saved"}),
    Halvorn::Testing::NameOfCase{});

}  // namespace
}  // namespace App
