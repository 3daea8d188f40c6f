/*
 * Writes a temporary file and checks that the text and byte readers return it whole, then that a
 * missing path fails quietly while an unreadable one adds an error.
 */
#include "engine/files/FileRead.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/CapturedDiagnostics.h"
#include "tests/support/TempFolder.h"

TEST(FileRead, ReadsWholeFilesAndTellsMissingFromUnreadable) {
  Halvorn::Testing::TempFolder folder;
  const std::string content = std::string(200000, 'z') + std::string("\0end", 4);
  // The temporary stream closes at the end of this statement, so the content is flushed before the
  // reads below.
  std::ofstream(folder / "data.bin", std::ios::binary) << content;
  EXPECT_EQ(Engine::ReadFileText(folder / "data.bin"), content);
  const auto bytes = Engine::ReadFileBytes(folder / "data.bin");
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), content);

  Halvorn::Testing::CapturedDiagnostics diagnostics;
  EXPECT_FALSE(Engine::ReadFileText(folder / "missing").has_value());
  EXPECT_EQ(diagnostics.Errors(), 0);
  EXPECT_FALSE(Engine::ReadFileBytes(folder.Path()).has_value());
  EXPECT_EQ(diagnostics.Errors(), 1);
}
