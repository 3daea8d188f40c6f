// Stores one permanent configuration patch after another in the given folder until it is killed.
// After each patch whose record was stored it writes the generation number as a line to standard
// output, so the parent knows what must have survived. The packaged configuration is the
// folder's "content/Core/config.json".

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/files/ApplicationPaths.h"
#include "engine/prefs/Preferences.h"
#include "framework/core/config/ConfigHash.h"
#include "framework/core/config/ConfigTools.h"
#include "framework/core/hostix/Application.h"
#include "tests/support/PatchGenerations.h"

int main(int argc, char** argv) {
  using Halvorn::Config::ConfigTools;
  namespace Generations = Halvorn::Testing::PatchGenerations;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  Engine::Paths::Set({folder / "content", folder, folder / "cache"});
  Halvorn::Hostix::Application::CacheRuntimeValues();
  Halvorn::Data::Config::RegisterConfigHashType();
  Engine::Preferences::SetStore(Engine::Preferences::OpenInFolder(folder));
  const auto config = ConfigTools::LoadConfig();
  const auto gen = config ? config->GetProperty("game/gen") : nullptr;
  if (!gen) return 3;
  for (int next = std::stoi(gen->Value()) + 1;; ++next) {
    const std::string patch = Generations::Patch(next);
    ConfigTools::ApplyPatch(patch, true);
    if (Engine::Preferences::Store().GetString(ConfigTools::LastPatchIdKey, "") != ConfigTools::GetChecksum(patch))
      return 1;
    const std::string line = std::to_string(next) + "\n";
    if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 1;
  }
}
