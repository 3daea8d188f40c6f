// Typed resources by path: kinds, the shared cache, sources and failures.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/files/ContentFolder.h"
#include "engine/resources/ImageData.h"
#include "engine/resources/Resources.h"
#include "tests/support/CapturedDiagnostics.h"
#include "tests/support/TempFolder.h"

namespace {

using Engine::ImageData;
using Engine::Resources;

// A second kind: a text file held whole.
struct Note {
  std::string text;
};

// Gives each test its own temporary content folder and two kinds to load from it: images, and
// notes that keep the file's text unchanged. The registered kinds, the sources and the cache are
// reached through static functions of Resources, so the fixture resets them before and after a
// test.
class ResourceLoading : public testing::Test {
 protected:
  void SetUp() override {
    Resources::Reset();
    Engine::RegisterImageDataKind();
    // This kind takes two extensions and never fails: even an empty file becomes a note, with
    // empty text.
    Resources::RegisterKind<Note>({"note", {".json", ".txt"}, [](const Engine::ResourceFile& file, std::string&) {
                                     return std::make_shared<Note>(
                                         Note{std::string(file.bytes.begin(), file.bytes.end())});
                                   }});
    Resources::SetContentFolder(Engine::ContentFolder(folder.Path()));
  }
  void TearDown() override { Resources::Reset(); }

  // A 1x1 PNG.
  static std::string Png() {
    static const unsigned char bytes[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
        0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF,
        0x89, 0x99, 0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    // The length is passed along because the data contains zero bytes, and a string built from the
    // pointer alone would stop at the first of them.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
  }

  Halvorn::Testing::TempFolder folder;
};

TEST_F(ResourceLoading, TwoKindsOnOnePathNameLoadSeparately) {
  // The two files differ only in their extension. A load names none, so the kind asked for decides
  // which file is read.
  folder.Write("Cars/Red.png", Png());
  folder.Write("Cars/Red.json", R"({"colour": "red"})");
  const auto image = Resources::Load<ImageData>("Cars/Red");
  const auto note = Resources::Load<Note>("Cars/Red");
  ASSERT_NE(image, nullptr);
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(image->width, 1);
  EXPECT_EQ(note->text, R"({"colour": "red"})");
}

TEST_F(ResourceLoading, OneObjectPerPathWhileHeldAndFreedWhenReleased) {
  folder.Write("Notes/a.txt", "first");
  std::shared_ptr<Note> held = Resources::Load<Note>("Notes/a");
  EXPECT_EQ(Resources::Load<Note>("Notes/a"), held);
  // Watches the note without holding it, to show that the cache does not keep it alive either.
  std::weak_ptr<Note> watch = held;
  held.reset();
  EXPECT_TRUE(watch.expired());
  // Changed only after the release: while the first note was held, a load would have returned that
  // object. Reading "second" shows that the file was opened again.
  folder.Write("Notes/a.txt", "second");
  EXPECT_EQ(Resources::Load<Note>("Notes/a")->text, "second");
}

TEST_F(ResourceLoading, FailuresNameTheFileAndTheReason) {
  // The extension fits an image but the bytes do not, so the file is found and the failure comes
  // from the decoder, whose reason ends the message.
  folder.Write("Cars/Broken.png", "not really a png");
  // Asked for as an image, this path finds nothing, since a .txt file does not belong to that
  // kind. The file is there, but the message says that there is no such image.
  folder.Write("Notes/Only.txt", "x");
  struct Case {
    const char* name;
    std::function<bool(std::string&)> load;
    const char* message;
  };
  const Case cases[] = {
      {"missing", [](std::string& e) { return !!Resources::Load<ImageData>("Cars/Gone", e); },
       "there is no image 'Cars/Gone'"},
      {"undecodable", [](std::string& e) { return !!Resources::Load<ImageData>("Cars/Broken", e); },
       "'Cars/Broken.png' is not a valid image: not a PNG or JPEG image"},
      {"otherKindOnly", [](std::string& e) { return !!Resources::Load<ImageData>("Notes/Only", e); },
       "there is no image"},
      {"outsideTheFolder", [](std::string& e) { return !!Resources::Load<Note>("../secret", e); }, "there is no note"},
      {"unregisteredKind", [](std::string& e) { return !!Resources::Load<int>("Notes/Only", e); }, "no resource kind"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Lives for one case only, so it is gone before the capture below starts to count errors.
    Halvorn::Testing::CapturedDiagnostics quiet;
    std::string error;
    EXPECT_FALSE(c.load(error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  EXPECT_EQ(Resources::Load<ImageData>("Cars/Gone"), nullptr);
  // Without an error string the failure goes to the diagnostics, and only once.
  EXPECT_EQ(diagnostics.Errors(), 1);
}

TEST_F(ResourceLoading, TheContentSourceRefusesAFileOverItsLimitUnread) {
  folder.Write("Notes/Big.txt", std::string(100, 'x'));
  // The source is asked directly here, because its Find takes the size limit as an argument.
  Engine::ContentResourceSource source{Engine::ContentFolder(folder.Path())};
  const std::string extensions[] = {".txt"};
  std::string error;
  // The limit is inclusive: the file's 100 bytes are refused against 99 and accepted against 100
  // below.
  EXPECT_FALSE(source.Find("Notes/Big", extensions, 99, error));
  EXPECT_NE(error.find("'Notes/Big.txt' is 100 bytes, more than the limit of 99"), std::string::npos) << error;
  // Emptied so that, if the next check fails, the text printed is from that call and not from this
  // one.
  error.clear();
  EXPECT_TRUE(source.Find("Notes/Big", extensions, 100, error)) << error;
}

TEST_F(ResourceLoading, LaterSourcesAreAskedWhenTheContentFolderHasNothing) {
  struct Downloads : Engine::IResourceSource {
    std::optional<Engine::ResourceFile> Find(std::string_view path, std::span<const std::string> extensions,
                                             std::size_t, std::string&) override {
      // No file and no error: this source just does not have the path.
      if (path != "Remote/Note") return std::nullopt;
      // Names the file after the first extension the kind lists, so the Note kind gets
      // "Remote/Note.json" with the two bytes of "hi".
      return Engine::ResourceFile{std::string(path), std::string(path) + extensions[0], {'h', 'i'}};
    }
  };
  auto downloads = std::make_shared<Downloads>();
  Resources::AddSource(downloads);
  // Nothing was written to the content folder, so the note can only come from the added source.
  ASSERT_NE(Resources::Load<Note>("Remote/Note"), nullptr);
  EXPECT_EQ(Resources::Load<Note>("Remote/Note")->text, "hi");
  Resources::RemoveSource(downloads);
  std::string error;
  EXPECT_EQ(Resources::Load<Note>("Remote/Other", error), nullptr);
}

}  // namespace
