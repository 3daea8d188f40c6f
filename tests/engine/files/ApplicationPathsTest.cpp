/*
 * Checks how the folders for saved data, cache and content are chosen, and how the writable ones
 * are created. Path resolution takes its environment as an argument, so most tests pass invented
 * variables and an invented executable and compare the resulting paths without touching the disk.
 * Where the search for content or the creation of folders is under test, a temporary folder
 * supplies a real tree.
 */
#include "engine/files/ApplicationPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "tests/support/CapturedDiagnostics.h"
#include "tests/support/TempFolder.h"

namespace {

// The default executable lies in a folder tree that does not exist, so searching upwards from it
// finds no assets and the built-in content path is used.
Engine::PathEnvironment Environment(std::map<std::string, std::string> variables,
                                    std::filesystem::path executable = "/nowhere/bin/velmora") {
  Engine::PathEnvironment environment;
  // The map is captured by value because the returned environment is used after this function's
  // parameters are gone.
  environment.variable = [variables](const char* name) -> std::optional<std::string> {
    auto it = variables.find(name);
    return it == variables.end() ? std::nullopt : std::optional<std::string>(it->second);
  };
  environment.executable = std::move(executable);
  environment.builtInContent = "/source/assets";
  return environment;
}

struct WritableCase {
  const char* name;
  std::map<std::string, std::string> variables;
  // Written in the tables as data, content and cache folder, in that order.
  Engine::PathOverrides overrides;
  std::filesystem::path persistent;
  std::filesystem::path cache;
};

}  // namespace

TEST(ApplicationPaths, WritableFoldersFollowOverridesThenXdgThenHome) {
  // A data override takes the cache along: /run/d gives /run/d/Cache, unless the cache has an
  // override of its own, as in the last case. XDG folders come next but must be absolute, so the
  // value rel is passed over for the one under HOME. The application's own folder name is appended
  // to XDG and home locations, not to overrides.
  const WritableCase cases[] = {
      {"home only", {{"HOME", "/home/p"}}, {}, "/home/p/.local/share/velmora", "/home/p/.cache/velmora"},
      {"xdg",
       {{"HOME", "/home/p"}, {"XDG_DATA_HOME", "/xdg/data"}, {"XDG_CACHE_HOME", "/xdg/cache"}},
       {},
       "/xdg/data/velmora",
       "/xdg/cache/velmora"},
      {"relative xdg is ignored",
       {{"HOME", "/home/p"}, {"XDG_DATA_HOME", "rel"}, {"XDG_CACHE_HOME", ""}},
       {},
       "/home/p/.local/share/velmora",
       "/home/p/.cache/velmora"},
      {"data dir keeps the cache with it", {{"HOME", "/home/p"}}, {"/run/d", "", ""}, "/run/d", "/run/d/Cache"},
      {"both overridden", {{"HOME", "/home/p"}}, {"/run/d", "", "/run/c"}, "/run/d", "/run/c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto paths = Engine::ResolveApplicationPaths(c.overrides, Environment(c.variables));
    EXPECT_EQ(paths.persistentDataPath, c.persistent);
    EXPECT_EQ(paths.temporaryCachePath, c.cache);
  }
}

// A folder everyone shares would let another user read or replace the player's data.
TEST(ApplicationPaths, WithoutAHomeNoSharedFolderIsChosen) {
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  const auto paths = Engine::ResolveApplicationPaths({}, Environment({}));
  EXPECT_TRUE(paths.persistentDataPath.empty());
  EXPECT_TRUE(paths.temporaryCachePath.empty());
  EXPECT_GE(diagnostics.Errors(), 1);
}

TEST(ApplicationPaths, ContentIsFoundAboveTheExecutableElseBuiltIn) {
  Halvorn::Testing::TempFolder tree;
  std::filesystem::create_directories(tree / "assets");
  std::filesystem::create_directories(tree / "build/debug/app");
  // The search climbs from app through debug and build to the top of the tree, the first level
  // that holds an assets folder.
  const auto found = Engine::ResolveApplicationPaths({}, Environment({}, tree / "build/debug/app/velmora"));
  EXPECT_EQ(found.contentPath, tree / "assets");

  const auto builtIn = Engine::ResolveApplicationPaths({}, Environment({}));
  EXPECT_EQ(builtIn.contentPath, "/source/assets");

  // The override is taken as given; /my/content need not exist.
  const auto overridden = Engine::ResolveApplicationPaths({"", "/my/content", ""}, Environment({}));
  EXPECT_EQ(overridden.contentPath, "/my/content");
}

TEST(ApplicationPaths, CreatesWritableFoldersAndReportsBlockedOnes) {
  Halvorn::Testing::TempFolder tree;
  const auto paths = Engine::ResolveApplicationPaths({tree / "a/data", "", ""}, Environment({}));
  // Neither a nor data exists yet, so missing parents have to be created too, and the cache folder
  // inside data with them.
  EXPECT_TRUE(Engine::CreateWritableFolders(paths));
  EXPECT_TRUE(std::filesystem::is_directory(tree / "a/data/Cache"));

  // A regular file stands where a parent folder is needed, so creating file/d must fail. This
  // works even for a user whom permissions would not stop.
  std::ofstream(tree / "file") << "x";
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  EXPECT_FALSE(
      Engine::CreateWritableFolders(Engine::ResolveApplicationPaths({tree / "file/d", "", ""}, Environment({}))));
  EXPECT_GE(diagnostics.Errors(), 1);
}
