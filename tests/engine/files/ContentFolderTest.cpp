/*
 * Checks lookup of content below a root folder, where resources are named without an extension and
 * files with their full name. The fixture writes a small tree into a temporary folder and also one
 * file beside the root, which the tests try to reach by several routes. A name that is merely
 * missing gives an empty result in silence, an ambiguous one gives a warning, and one that leads
 * outside gives an error.
 */
#include "engine/files/ContentFolder.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/files/ApplicationPaths.h"
#include "tests/support/CapturedDiagnostics.h"
#include "tests/support/TempFolder.h"

namespace {

class ContentFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Write("Core/config.json", "\xEF\xBB\xBF{\"a\":1}");
    // The length is given because the text holds a zero byte; without it the string would end
    // after x.
    Write("Core/notes.txt", std::string("x\0y", 3));
    Write("Core/twice.b", "b");
    Write("Core/twice.a", "a");
    Write("Core/v1.2.json", "dotted");
    // Lands next to the root, in parent_, as the target for names that lead outside.
    Write("../secret.json", "secret");
  }
  void Write(const std::string& relative, const std::string& content) {
    // Normalising removes the "..", so the path can be used although the root folder may not exist
    // yet.
    const auto path = (root_ / relative).lexically_normal();
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }

  Halvorn::Testing::TempFolder parent_;
  // Members are initialised in the order they are declared, so parent_, root_ and content_ must
  // stay in this order: each is built from the one before.
  std::filesystem::path root_ = parent_ / "content";
  Engine::ContentFolder content_{root_};
};

}  // namespace

TEST_F(ContentFolderTest, ResourcesAreNamedWithoutTheirExtension) {
  EXPECT_EQ(content_.LocateResource("Core/config"), root_ / "Core/config.json");
  EXPECT_EQ(content_.ReadResourceText("Core/config"), "{\"a\":1}");  // byte-order mark dropped
  // Only the last extension is left off, so v1.2.json is named v1.2 and the .2 is not taken for an
  // extension.
  EXPECT_EQ(content_.ReadResourceText("Core/v1.2"), "dotted");
  const auto bytes = content_.ReadResourceBytes("Core/notes");
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(*bytes, (std::vector<std::uint8_t>{'x', 0, 'y'}));
  EXPECT_EQ(content_.LocateFile("Core/config.json"), root_ / "Core/config.json");
  EXPECT_FALSE(content_.LocateFile("Core/config").has_value());
}

TEST_F(ContentFolderTest, MissingResourcesAreQuietlyAbsent) {
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  EXPECT_FALSE(content_.ReadResourceText("Core/missing").has_value());
  EXPECT_FALSE(content_.ReadResourceText("NoFolder/config").has_value());
  EXPECT_FALSE(content_.ReadResourceBytes("Core").has_value());  // a folder is not a resource
  EXPECT_FALSE(content_.LocateFile("Core/missing.json").has_value());
  EXPECT_TRUE(diagnostics.Entries().empty());
}

TEST_F(ContentFolderTest, SeveralMatchesTakeTheFirstByNameWithAWarning) {
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  // The name matches both twice.a and twice.b. The first by name wins, though twice.b was written
  // first.
  EXPECT_EQ(content_.ReadResourceText("Core/twice"), "a");
  EXPECT_EQ(diagnostics.Count(Engine::Severity::Warning), 1);
}

TEST_F(ContentFolderTest, NamesLeadingOutsideAreRefused) {
  // The link itself lies inside the root while its target does not, so checking the name alone
  // would let it through.
  std::filesystem::create_symlink(parent_ / "secret.json", root_ / "Core/linked.json");
  for (const char* resource : {"../secret", "Core/../../secret", "/etc/passwd", "Core/linked"}) {
    SCOPED_TRACE(resource);
    // A fresh capture for each name, so every refusal must report exactly one error of its own.
    Halvorn::Testing::CapturedDiagnostics diagnostics;
    EXPECT_FALSE(content_.ReadResourceText(resource).has_value());
    EXPECT_EQ(diagnostics.Errors(), 1);
  }
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  EXPECT_FALSE(content_.LocateFile("../secret.json").has_value());
  EXPECT_FALSE(content_.LocateFile("Core/linked.json").has_value());
  EXPECT_EQ(diagnostics.Errors(), 2);
}

TEST_F(ContentFolderTest, TheApplicationsContentIsTheInstalledContentPath) {
  Engine::ApplicationPaths paths;
  paths.contentPath = root_;
  // The installed paths are shared by the whole process, so they are reset below, before this
  // test's temporary folder disappears.
  Engine::Paths::Set(paths);
  EXPECT_EQ(Engine::ContentFolder::Application().ReadResourceText("Core/v1.2"), "dotted");
  Engine::Paths::Reset();
  EXPECT_FALSE(Engine::Paths::Current().persistentDataPath.empty());  // defaults once reset
}
