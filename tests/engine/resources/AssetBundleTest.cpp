// Bundles as the assets service hands them out: found by name, resources by kind, bundle order,
// and unloading.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/AssetBundle.h"
#include "engine/resources/Resources.h"
#include "tests/support/CapturedDiagnostics.h"

namespace {

using Engine::AssetBundle;
using Engine::Resources;

// Runs the bundle code against bundles that live in memory, so no bundle file or download is
// needed. A MemoryBundle registers itself when opened and serves raw bytes by entry name; the base
// class turns those bytes into Note objects through the kind that the fixture registers. A note
// carries the text of its entry, which lets a test tell which entry an object came from. Kinds,
// open bundles and the installed loader are reached through static functions, so the fixture
// clears them between tests. The later tests drive a load request by hand and then follow file
// loads to the installed loader.
struct Note {
  std::string text;
};

// A bundle held in memory, entries in the order given.
class MemoryBundle final : public AssetBundle {
 public:
  // The only way to make a MemoryBundle: the private constructor ensures that a bundle is held by
  // a shared pointer and registered before a test sees it, so Find works as soon as Open returns.
  static std::shared_ptr<MemoryBundle> Open(std::string name,
                                            std::vector<std::pair<std::string, std::string>> entries) {
    // std::make_shared could not reach the private constructor, hence the plain new.
    auto bundle = std::shared_ptr<MemoryBundle>(new MemoryBundle(std::move(name), std::move(entries)));
    Register(bundle);
    return bundle;
  }
  const std::string& Name() const override { return name_; }
  std::vector<std::string> EntryNames() const override {
    std::vector<std::string> names;
    for (const auto& [entry, text] : entries_) names.push_back(entry);
    return names;
  }
  // Searches from the front, so of two entries with the same name the first is served. A name that
  // is not there gives nullopt and sets the error.
  std::optional<std::vector<std::uint8_t>> ReadEntry(std::string_view entry, std::string& error) override {
    // Counted before the search, so a failed read counts as well. Tests use the count to tell a
    // fresh load from a reused object.
    ++reads;
    for (const auto& [name, text] : entries_)
      if (name == entry) return std::vector<std::uint8_t>(text.begin(), text.end());
    error = "no entry";
    return std::nullopt;
  }
  int reads = 0;

 private:
  MemoryBundle(std::string name, std::vector<std::pair<std::string, std::string>> entries)
      : name_(std::move(name)), entries_(std::move(entries)) {}
  std::string name_;
  std::vector<std::pair<std::string, std::string>> entries_;
};

class Bundles : public testing::Test {
 protected:
  void SetUp() override {
    Resources::Reset();
    Resources::RegisterKind<Note>({"note", {".txt"}, [](const Engine::ResourceFile& f, std::string& error) {
                                     // An empty entry is refused with a null note and a reason;
                                     // the unload test depends on this for its one failing entry.
                                     if (f.bytes.empty()) {
                                       error = "empty";
                                       return std::shared_ptr<Note>();
                                     }
                                     return std::make_shared<Note>(Note{std::string(f.bytes.begin(), f.bytes.end())});
                                   }});
  }
  void TearDown() override {
    // The loader and the open bundles would outlive the fixture object, so they are dropped here
    // along with the registered kinds.
    AssetBundle::SetLoader(nullptr);
    AssetBundle::UnloadAll(false);
    Resources::Reset();
  }
};

TEST_F(Bundles, LoadByNameAndAllInBundleOrder) {
  // The entry b stands before a so that the expected order B, A cannot come from sorting by name.
  // The .png entry shares its stem with a.txt, but the Note kind lists only .txt, so LoadAll must
  // return two notes and not three.
  auto bundle = MemoryBundle::Open("level12", {{"Levels/b.txt", "B"}, {"Levels/a.txt", "A"}, {"Levels/a.png", "?"}});
  EXPECT_EQ(AssetBundle::Find("level12"), bundle);
  EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 1u);

  auto a = bundle->Load<Note>("Levels/a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->text, "A");
  EXPECT_EQ(bundle->Load<Note>("a"), a);  // by its last part too, and made once
  // Both spellings led to one object while a was held, so the entry was read a single time.
  EXPECT_EQ(bundle->reads, 1);

  std::vector<std::string> order;
  for (const auto& note : bundle->LoadAll<Note>()) order.push_back(note->text);
  EXPECT_EQ(order, (std::vector<std::string>{"B", "A"}));

  Halvorn::Testing::CapturedDiagnostics diagnostics;
  EXPECT_EQ(bundle->Load<Note>("Levels/c"), nullptr);
  EXPECT_TRUE(diagnostics.Contains("AssetBundle 'level12': 'Levels/c' cannot be loaded"));
}

TEST_F(Bundles, UnloadLeavesTheLoadedBundlesAndCanNotifyWhatItMade) {
  auto bundle = MemoryBundle::Open("shop", {{"Cars/red.txt", "red"}, {"Cars/empty.txt", ""}});
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  EXPECT_EQ(bundle->LoadAll<Note>().size(), 1u);  // the empty one is reported and left out
  EXPECT_TRUE(diagnostics.Contains("'Cars/empty.txt' is left out"));
  // Keeps one note alive across the unload; the vector returned by LoadAll above was a temporary
  // and is already gone.
  std::shared_ptr<Note> held = bundle->Load<Note>("red");
  std::vector<const void*> notified;
  // Only the raw address is recorded, so the list of notified objects does not itself keep a note
  // alive.
  auto connection =
      bundle->UnloadedObject.Connect([&](const std::shared_ptr<void>& o) { notified.push_back(o.get()); });

  bundle->Unload(true);
  EXPECT_FALSE(bundle->IsLoaded());
  EXPECT_EQ(AssetBundle::Find("shop"), nullptr);
  // Exactly one address is expected, because the empty entry never became an object.
  EXPECT_EQ(notified, (std::vector<const void*>{held.get()}));
  EXPECT_EQ(held->text, "red");  // holders keep what they hold
  EXPECT_EQ(bundle->Load<Note>("red"), nullptr);

  // The name is free again after the unload. As held is still alive, the new note cannot sit at
  // the same address, so the comparison below really shows a second object.
  auto again = MemoryBundle::Open("shop", {{"Cars/red.txt", "red"}});
  EXPECT_NE(again->Load<Note>("red"), held);
}

TEST_F(Bundles, ALoadRequestEndsOnceWithABundleOrAReason) {
  Engine::AssetBundleLoadRequest request;
  int completed = 0;
  auto connection = request.Completed.Connect([&] { ++completed; });
  request.SetProgress(0.5f);
  EXPECT_FALSE(request.IsDone());
  EXPECT_FLOAT_EQ(request.Progress(), 0.5f);
  request.Finish(nullptr, "download failed");
  // A second Finish changes nothing: the request keeps its null bundle and its first error, and
  // Completed is not raised again.
  request.Finish(MemoryBundle::Open("late", {}));
  EXPECT_TRUE(request.IsDone());
  EXPECT_EQ(request.Bundle(), nullptr);
  EXPECT_EQ(request.Error(), "download failed");
  EXPECT_EQ(completed, 1);
}

// Remembers the paths asked for and answers with requests of its own, or with none.
class RecordingLoader final : public Engine::IAssetBundleLoader {
 public:
  std::shared_ptr<Engine::AssetBundleLoadRequest> LoadFromFileAsync(const std::string& path) override {
    paths.push_back(path);
    // The path is recorded before this choice, so a refused load still shows up in paths.
    return answer ? std::make_shared<Engine::AssetBundleLoadRequest>() : nullptr;
  }
  std::vector<std::string> paths;
  bool answer = true;
};

TEST_F(Bundles, LoadsFromFilesGoThroughTheInstalledLoader) {
  {
    // Its own scope ends this capture before the second half of the test opens another one.
    Halvorn::Testing::CapturedDiagnostics diagnostics;
    const auto request = AssetBundle::LoadFromFileAsync("/cache/levels.bundle");
    // With no loader the request comes back already finished, so a caller can wait on it in the
    // usual way and need not test for null.
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Bundle(), nullptr);
    EXPECT_EQ(request->Error(), "no bundle loader is installed to load '/cache/levels.bundle'");
    EXPECT_TRUE(diagnostics.Contains("no bundle loader is installed"));
  }

  const auto loader = std::make_shared<RecordingLoader>();
  AssetBundle::SetLoader(loader);
  EXPECT_EQ(AssetBundle::Loader(), loader);
  const auto request = AssetBundle::LoadFromFileAsync("/cache/levels.bundle");
  EXPECT_FALSE(request->IsDone());  // the loader's own, still running
  EXPECT_EQ(loader->paths, (std::vector<std::string>{"/cache/levels.bundle"}));

  // A loader that starts nothing still leaves the caller a finished request.
  loader->answer = false;
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  const auto refused = AssetBundle::LoadFromFileAsync("/cache/shop.bundle");
  ASSERT_NE(refused, nullptr);
  EXPECT_TRUE(refused->IsDone());
  EXPECT_EQ(refused->Error(), "the bundle loader started no load of '/cache/shop.bundle'");
}

}  // namespace
