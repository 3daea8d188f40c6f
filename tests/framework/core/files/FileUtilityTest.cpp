/*
 * Runs FileUtility on real files in a temporary folder that holds separate content, persistent and
 * cache folders. SetUp gives these to the engine's paths and then has Application cache them, and
 * FileUtility resolves a relative path against the cached folder of its target. Put and Get reach
 * the disk directly, so a check does not rest on the functions it tests. LogCapture shows which
 * refusals are logged as errors and which outcomes stay quiet.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/files/ApplicationPaths.h"
#include "framework/core/files/FileUtility.h"
#include "framework/core/hostix/Application.h"
#include "framework/core/ids/SimpleGuid.h"
#include "framework/core/threads/ThreadUtility.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MainThreadQueue.h"

namespace {

using Halvorn::FilteredLogger::Severity;

namespace fs = std::filesystem;
using Halvorn::Hostix::Application;
using Halvorn::Utility::FileUtility;
using Halvorn::Utility::TargetDirectory;
using Halvorn::Utility::ThreadUtility;

// The application's folders in a fresh temporary folder, cached as at start-up.
class FileUtilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A new id in the name keeps runs at the same time out of each other's files.
    root_ = fs::temp_directory_path() / ("halvorn-files-" + Halvorn::Utility::SimpleGuid::NewGuid(12));
    content_ = root_ / "content";
    persistent_ = root_ / "persistent";
    cache_ = root_ / "cache";
    for (const auto& folder : {content_, persistent_, cache_}) fs::create_directories(folder);
    Engine::Paths::Set({content_, persistent_, cache_});
    Application::ResetForTests();
    // Comes after Paths::Set, because it caches the folders as they are at this moment.
    Application::CacheRuntimeValues();
    ThreadUtility::ResetForTests();
    // The test's own thread becomes the main thread. WaitForCallback runs the queued work on it.
    ThreadUtility::SetMainThreadId();
    ThreadUtility::InvokeAwaitingCallbacks();
  }

  void TearDown() override {
    ThreadUtility::ResetForTests();
    Application::ResetForTests();
    Engine::Paths::Reset();
    fs::remove_all(root_);
  }

  // Binary mode keeps line ends and byte-order marks exactly as given. Get reads the same way and
  // returns an empty string for a missing file, so absence is checked with fs::exists.
  static void Put(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  static std::string Get(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Runs main-thread work until the write's callback came; false if it never does.
  static bool WaitForCallback(const std::optional<bool>& result) {
    return Halvorn::Testing::DrainMainThreadQueueUntil([&] { return result.has_value(); });
  }

  fs::path root_, content_, persistent_, cache_;
};

TEST_F(FileUtilityTest, RelativePathsJoinTheirFolder) {
  struct Case {
    const char* relative;
    TargetDirectory target;
    fs::path expected;
  };
  // Four targets share three folders: DataPath and StreamingAssets both lead to the content
  // folder.
  const Case cases[] = {
      {"Core/config.json", TargetDirectory::PersistentDataPath, persistent_ / "Core/config.json"},
      {"AssetBundles/a.bin", TargetDirectory::Cache, cache_ / "AssetBundles/a.bin"},
      {"x.txt", TargetDirectory::DataPath, content_ / "x.txt"},
      {"Core/config.json", TargetDirectory::StreamingAssets, content_ / "Core/config.json"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileUtility::GetGlobalPathToFile(c.relative, c.target), c.expected.string()) << c.relative;
  }
}

TEST_F(FileUtilityTest, HostilePathsAreRefusedWithoutEffect) {
  // Lies beside the three folders, one ".." above their contents, so an escape would find a real
  // file to read, overwrite or delete.
  const fs::path outside = root_ / "outside.txt";
  Put(outside, "keep");
  // Through this link "link/outside.txt" leaves the folder although it is relative and has no ".."
  // in it.
  for (const auto& folder : {content_, persistent_, cache_}) fs::create_directory_symlink(root_, folder / "link");
  // The last path gives its length, 3, because a string built from the bare literal would end at
  // the zero byte and be just "a".
  const std::string hostile[] = {
      "/etc/passwd",      outside.string(),       "//etc/passwd", "../outside.txt", "..",
      "./../outside.txt", "a/../../outside.txt",
      "a/../b.txt",  // a ".." segment is refused even where it would stay inside
      "link/outside.txt", std::string("a\0b", 3),
  };
  // Global is left out, since it takes paths as given.
  for (TargetDirectory target : {TargetDirectory::DataPath, TargetDirectory::PersistentDataPath, TargetDirectory::Cache,
                                 TargetDirectory::StreamingAssets}) {
    for (const std::string& path : hostile) {
      SCOPED_TRACE("path \"" + path + "\" in folder " + std::to_string(static_cast<int>(target)));
      Halvorn::Testing::LogCapture capture;
      EXPECT_EQ(FileUtility::GetGlobalPathToFile(path, target), std::nullopt);
      EXPECT_FALSE(FileUtility::FileExists(path, target));
      EXPECT_EQ(FileUtility::ReadTextFile(path, target), std::nullopt);
      EXPECT_EQ(FileUtility::ReadBinaryFile(path, target), std::nullopt);
      EXPECT_FALSE(FileUtility::WriteTextFile(path, "overwritten", target));
      EXPECT_FALSE(FileUtility::DeleteFile(path, target));
      EXPECT_FALSE(FileUtility::DeleteDirectory(path, target));
      // A harmless ending does not help: the path is still refused for what comes before it.
      EXPECT_FALSE(FileUtility::CreateDirectory(path + "/made", target));
      // The hostile path is tried as the source and then as the destination, as both ends of a
      // move are checked.
      EXPECT_FALSE(FileUtility::MoveFile(path, "moved.txt", target));
      EXPECT_FALSE(FileUtility::MoveFile("inside.txt", path, target));
      // Ten calls were made above, so this is the least count if every refusal is logged.
      EXPECT_GE(capture.Count(Severity::Error), 10);
      EXPECT_EQ(Get(outside), "keep");
    }
  }
  // The four entries are the three folders and outside.txt.
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 4);  // nothing new
}

TEST_F(FileUtilityTest, FilesRoundTripThroughWriteReadMoveAndDelete) {
  Halvorn::Testing::LogCapture capture;
  const auto target = TargetDirectory::PersistentDataPath;
  // Writing creates the missing parent folders dir and dir/sub.
  ASSERT_TRUE(FileUtility::WriteTextFile("dir/sub/a.txt", "h\xC3\xA9llo world", target));
  EXPECT_TRUE(FileUtility::DirectoryExists("dir/sub", target));
  EXPECT_TRUE(FileUtility::FileExists("dir/sub/a.txt", target));
  EXPECT_FALSE(FileUtility::FileExists("dir/sub", target));
  // The first text has 12 bytes and this one 5, so a write that did not cut the file would leave
  // the old tail behind.
  ASSERT_TRUE(FileUtility::WriteTextFile("dir/sub/a.txt", "short", target));  // replaces, not overlays
  EXPECT_EQ(FileUtility::ReadTextFile("dir/sub/a.txt", target), "short");
  EXPECT_EQ(Get(persistent_ / "dir/sub/a.txt"), "short");

  // Three bytes of a UTF-8 byte-order mark, a letter, a zero and a byte that is not valid UTF-8.
  // The binary read returns all six, the text read the last three.
  const FileUtility::Bytes bytes{0xEF, 0xBB, 0xBF, 'x', 0x00, 0xFF};
  ASSERT_TRUE(FileUtility::WriteBinaryFile("b.bin", bytes, target));
  EXPECT_EQ(FileUtility::ReadBinaryFile("b.bin", target), bytes);
  EXPECT_EQ(FileUtility::ReadTextFile("b.bin", target), std::string("x\0\xFF", 3));  // byte-order mark skipped

  // The destination's folders do not exist yet, so the move has to create them.
  ASSERT_TRUE(FileUtility::MoveFile("dir/sub/a.txt", "moved/deeper/a.txt", target));
  EXPECT_FALSE(FileUtility::FileExists("dir/sub/a.txt", target));
  EXPECT_EQ(FileUtility::ReadTextFile("moved/deeper/a.txt", target), "short");

  ASSERT_TRUE(FileUtility::DeleteFile("b.bin", target));
  EXPECT_FALSE(FileUtility::FileExists("b.bin", target));
  ASSERT_TRUE(FileUtility::CreateDirectory("x/y/z", target));
  EXPECT_TRUE(FileUtility::DirectoryExists("x/y/z", target));
  // Removes the folders inside as well: x still holds y/z.
  ASSERT_TRUE(FileUtility::DeleteDirectory("x", target));
  EXPECT_FALSE(FileUtility::DirectoryExists("x", target));
  EXPECT_TRUE(capture.Empty());
}

TEST_F(FileUtilityTest, MissingFilesAreQuietAndOccupiedDestinationsRefused) {
  const auto target = TargetDirectory::Cache;
  Put(cache_ / "a.txt", "a");
  Put(cache_ / "b.txt", "b");
  {
    Halvorn::Testing::LogCapture capture;
    EXPECT_EQ(FileUtility::ReadTextFile("missing.txt", target), std::nullopt);
    EXPECT_EQ(FileUtility::ReadBinaryFile("missing.txt", target), std::nullopt);
    // Deleting what is not there counts as success, because the wanted state is already reached. A
    // move has nothing to deliver and returns false, yet logs nothing either.
    EXPECT_TRUE(FileUtility::DeleteFile("missing.txt", target));
    EXPECT_TRUE(FileUtility::DeleteDirectory("missing", target));
    EXPECT_FALSE(FileUtility::MoveFile("missing.txt", "c.txt", target));
    EXPECT_FALSE(FileUtility::FileExists("c.txt", target));
    EXPECT_TRUE(capture.Empty());
  }
  // Opened after the quiet part, so that the list below holds the one refused move.
  Halvorn::Testing::LogCapture capture;
  EXPECT_FALSE(FileUtility::MoveFile("a.txt", "b.txt", target));
  EXPECT_EQ(capture.Messages(Severity::Error), std::vector<std::string>{"Cannot move file to the occupied path."});
  EXPECT_EQ(Get(cache_ / "a.txt"), "a");
  EXPECT_EQ(Get(cache_ / "b.txt"), "b");
}

TEST_F(FileUtilityTest, ShippedFilesAreReadOnlyAndReadAsLines) {
  // 17 bytes: 3 for the mark, 3 for "one", 2 for its line end, 3 for "two", 1 for its line end and
  // 5 for "three".
  Put(content_ / "Core/text.txt", "\xEF\xBB\xBFone\r\ntwo\rthree");
  Put(content_ / "Core/empty.txt", "");
  const auto shipped = TargetDirectory::StreamingAssets;
  {
    Halvorn::Testing::LogCapture capture;
    EXPECT_TRUE(FileUtility::FileExists("Core/text.txt", shipped));
    // Shipped text is read line by line. The mark is dropped, "\r\n" and a lone "\r" both become
    // "\n", and the last line gets a "\n" it did not have.
    EXPECT_EQ(FileUtility::ReadTextFile("Core/text.txt", shipped), "one\ntwo\nthree\n");
    EXPECT_EQ(FileUtility::ReadBinaryFile("Core/text.txt", shipped)->size(), 17u);
    // An empty shipped file counts as missing, both for the existence check and for the two reads.
    EXPECT_FALSE(FileUtility::FileExists("Core/empty.txt", shipped));
    EXPECT_EQ(FileUtility::ReadTextFile("Core/empty.txt", shipped), std::nullopt);
    EXPECT_EQ(FileUtility::ReadBinaryFile("Core/empty.txt", shipped), std::nullopt);
    EXPECT_TRUE(capture.Empty());
  }
  Halvorn::Testing::LogCapture capture;
  std::optional<bool> asyncResult;
  EXPECT_FALSE(FileUtility::WriteTextFile("Core/text.txt", "x", shipped));
  FileUtility::WriteTextFileAsync("Core/new.txt", "x", shipped, [&](bool ok) { asyncResult = ok; });
  EXPECT_FALSE(FileUtility::CreateDirectory("New", shipped));
  EXPECT_FALSE(FileUtility::DeleteFile("Core/text.txt", shipped));
  EXPECT_FALSE(FileUtility::DeleteDirectory("Core", shipped));
  EXPECT_FALSE(FileUtility::MoveFile("Core/text.txt", "Core/moved.txt", shipped));
  // The refused write still reports through the callback, which has to arrive while asyncResult
  // exists.
  ASSERT_TRUE(WaitForCallback(asyncResult));
  EXPECT_FALSE(*asyncResult);
  const std::string write = "You can't write to Streaming assets in runtime!";
  const std::string modify = "You can't modify Streaming Assets in runtime!";
  // The order matters: the asynchronous refusal comes second, so it is logged during the call and
  // not later with the callback. The other four calls give the second message.
  EXPECT_EQ(capture.Messages(Severity::Error),
            (std::vector<std::string>{write, write, modify, modify, modify, modify}));
  EXPECT_EQ(Get(content_ / "Core/text.txt"), "\xEF\xBB\xBFone\r\ntwo\rthree");
  EXPECT_FALSE(fs::exists(content_ / "Core/new.txt"));
}

TEST_F(FileUtilityTest, AsynchronousWritesAlwaysCallBackOnTheMainThread) {
  struct Case {
    const char* path;
    bool succeeds;
  };
  Put(persistent_ / "plain.txt", "a file, not a folder");
  // The order matters: the first case creates the folder async, which the last case then tries to
  // write as a file.
  const Case cases[] = {
      {"async/new.txt", true},
      {"plain.txt/child.txt", false},  // a parent that is a file
      {"../escape.txt", false},
      {"async", false},  // a folder cannot be written as a file
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Halvorn::Testing::LogCapture capture;
    std::optional<bool> result;
    std::thread::id calledOn;
    FileUtility::WriteTextFileAsync(c.path, "written later", TargetDirectory::PersistentDataPath, [&](bool ok) {
      calledOn = std::this_thread::get_id();
      result = ok;
    });
    // Waits before the next turn, because the callback writes to variables that end with this one.
    ASSERT_TRUE(WaitForCallback(result));
    EXPECT_EQ(*result, c.succeeds);
    EXPECT_EQ(calledOn, std::this_thread::get_id());
    // A failed write logs exactly one error, whether the path was refused or the disk operation
    // failed.
    EXPECT_EQ(capture.Count(Severity::Error), c.succeeds ? 0 : 1);
  }
  EXPECT_EQ(Get(persistent_ / "async/new.txt"), "written later");
  EXPECT_FALSE(fs::exists(root_ / "escape.txt"));
}

TEST_F(FileUtilityTest, NothingResolvesBeforeTheFoldersAreCached) {
  // Clears Application's cached folders while Engine::Paths still has them, so the failures below
  // show that paths are resolved from the cache.
  Application::ResetForTests();
  Halvorn::Testing::LogCapture capture;
  EXPECT_EQ(FileUtility::GetGlobalPathToFile("a.txt", TargetDirectory::PersistentDataPath), std::nullopt);
  EXPECT_FALSE(FileUtility::WriteTextFile("a.txt", "x", TargetDirectory::Cache));
  EXPECT_EQ(capture.Count(Severity::Error), 2);
  // This looks in the working directory: an unresolved path must not end up there.
  EXPECT_FALSE(fs::exists("a.txt"));
}

}  // namespace
