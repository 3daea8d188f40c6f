/*
 * Checks which relative paths resolve inside a root folder, first by spelling and then through
 * symbolic links. Each test builds its own temporary folders.
 */
#include "engine/files/PathSafety.h"

#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"

namespace {

struct Case {
  std::string_view relative;
  bool allowed;
};

}  // namespace

TEST(ResolveInside, KeepsContentPathsInsideTheirFolder) {
  Halvorn::Testing::TempFolder root;
  // Going up is judged by where the path ends: "a/../b" stays in the root, while "a/../../x"
  // leaves it by one level.
  const Case cases[] = {
      {"a/b.json", true},
      {"", true},
      {"./a", true},
      {"a/../b", true},
      {"a/..", true},
      {"...", true},
      {"a//b", true},
      {"../x", false},
      {"a/../../x", false},
      {"..", false},
      {"/etc/passwd", false},
      {"//x", false},
      {std::string_view("a\0b", 3), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.relative));
    const auto resolved = Engine::ResolveInside(root.Path(), c.relative);
    EXPECT_EQ(resolved.has_value(), c.allowed);
    if (resolved) {
      // Compared in normal form, so the test does not depend on how dots and double slashes come
      // back.
      EXPECT_EQ(resolved->lexically_normal(), (root.Path() / c.relative).lexically_normal());
    }
  }
}

TEST(ResolveInside, JudgesSymbolicLinksByWhereTheyLead) {
  Halvorn::Testing::TempFolder outside;
  Halvorn::Testing::TempFolder root;
  std::filesystem::create_directory(root / "real");
  std::filesystem::create_directory_symlink(outside.Path(), root / "out");
  std::filesystem::create_directory_symlink(root / "real", root / "in");
  // No file named secret exists here, so the refusal comes from where the link leads.
  EXPECT_FALSE(Engine::ResolveInside(root.Path(), "out/secret").has_value());
  EXPECT_FALSE(Engine::ResolveInside(root.Path(), "out").has_value());
  EXPECT_TRUE(Engine::ResolveInside(root.Path(), "in/file").has_value());
}
