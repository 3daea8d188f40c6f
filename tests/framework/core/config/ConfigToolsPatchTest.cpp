/*
 * Exercises the life of a configuration patch: applied in memory, stored as a record, undone by
 * its successor, and applied again at the next start. A record consists of the patch file, a
 * counter-patch file that restores the packaged values, and two preference keys holding the
 * patch's checksum and the build's. Relaunch stands for a new start of the program, so what holds
 * after it came from disk. The later tests damage or block parts of the record and check whether
 * it is dropped or kept.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "framework/core/config/ConfigToolsTypes.h"
#include "framework/core/config/ConfigTypes.h"
#include "framework/core/config/PluginsRemoteConfigHandler.h"
#include "framework/core/json/Json.h"
#include "tests/framework/core/config/ConfigTestNodes.h"
#include "tests/support/ConfigToolsFixture.h"

namespace Halvorn::Testing {
namespace {

using Serialization::Json::Json;

// Besides the values that p and q touch, it has some that neither does (nested/a and plain), which
// must survive every step.
constexpr const char* kPackaged =
    R"({"game":{"speed":1,"name":"base","nested":{"a":"x"}},"section":{"k":"v"},"plain":"packaged"})";
// p changes a value, adds one and removes a section; q changes another value only.
constexpr const char* kPatchP = R"({"game":{"speed":2,"extra":"p"},"section":null})";
constexpr const char* kPatchQ = R"({"game":{"name":"q"}})";

// Gives up the root user's right to read any file while it lives (nothing to do for others).
class WithoutRootPrivileges {
 public:
  // Root may read files whatever their permissions, so an unreadable file could not be staged for
  // it. Only the effective user id changes; the real one stays root, which is what allows the
  // destructor to switch back.
  WithoutRootPrivileges() : root_(::geteuid() == 0) {
    if (root_) {
      EXPECT_EQ(::seteuid(65534), 0);
    }
  }
  ~WithoutRootPrivileges() {
    if (root_) {
      EXPECT_EQ(::seteuid(0), 0);
    }
  }
  // A copy would give the rights back at its own end while the first object is still meant to
  // withhold them.
  WithoutRootPrivileges(const WithoutRootPrivileges&) = delete;
  WithoutRootPrivileges& operator=(const WithoutRootPrivileges&) = delete;

 private:
  // Remembered from construction, because geteuid no longer returns 0 by the time the destructor
  // has to decide.
  bool root_;
};

class ConfigToolsPatchTest : public ConfigToolsFixture {
 protected:
  // Tests that need other content call Package again and replace this text.
  void SetUp() override {
    ConfigToolsFixture::SetUp();
    Package(kPackaged);
  }

  // True if either file is left, so a test expecting false demands that both are gone.
  bool RecordExists() const {
    return std::filesystem::exists(Stored(ConfigTools::LastPatchFilename)) ||
           std::filesystem::exists(Stored(ConfigTools::LastCounterPatchFilename));
  }
  bool KeysEmpty() const {
    return Key(ConfigTools::PatchedConfigHashKey).empty() && Key(ConfigTools::LastPatchIdKey).empty();
  }

  // The packaged values, with q's name: what memory and every later start must hold after p, q.
  static void ExpectPackagedPlusQ(const PropertyTree& config) {
    // Speed 1, the missing extra and the restored section show that p was undone; the name q shows
    // that the new patch was applied on top.
    EXPECT_EQ(ValueAt(config, "game/speed"), "1");
    EXPECT_EQ(ValueAt(config, "game/name"), "q");
    EXPECT_EQ(ValueAt(config, "game/nested/a"), "x");
    // The key has to be absent altogether; a leftover holding the text "null" would fail here.
    EXPECT_EQ(ValueAt(config, "game/extra"), std::nullopt);
    EXPECT_EQ(ValueAt(config, "section/k"), "v");
    EXPECT_EQ(ValueAt(config, "plain"), "packaged");
  }
};

// The counter-patch reverses p step by step: speed went from 1 to 2 and gets 1 back, extra was
// added and gets null to remove it, and the removed section is written out whole.
TEST_F(ConfigToolsPatchTest, FirstPermanentPatchStoresItsRecordAndApplies) {
  const auto config = ConfigTools::LoadConfig();
  ConfigTools::ApplyPatch(kPatchP, true);
  EXPECT_EQ(ValueAt(*config, "game/speed"), "2");
  EXPECT_EQ(ValueAt(*config, "game/extra"), "p");
  EXPECT_FALSE(config->ContainsPropertyTreeKey("section"));

  // The file holds the patch text exactly as passed in, which lets its checksum serve as the
  // patch's id.
  EXPECT_EQ(Get(Stored(ConfigTools::LastPatchFilename)), kPatchP);
  EXPECT_EQ(Get(Stored(ConfigTools::LastCounterPatchFilename)),
            R"({"game":{"speed":1,"extra":null},"section":{"k":"v"}})");
  EXPECT_EQ(Key(ConfigTools::LastPatchIdKey), ConfigTools::GetChecksum(kPatchP));
  // Ties the record to this build: when the built-in checksum changes, the stored patch no longer
  // counts.
  EXPECT_EQ(Key(ConfigTools::PatchedConfigHashKey), ConfigTools::ExpectedChecksum());
  EXPECT_FALSE(std::filesystem::exists(Stored("lastPatch.json.tmp")));

  Relaunch();
  const auto relaunched = ConfigTools::LoadConfig();
  EXPECT_EQ(ValueAt(*relaunched, "game/speed"), "2");
  EXPECT_EQ(ValueAt(*relaunched, "game/extra"), "p");
}

// A later permanent patch replaces the earlier one, in memory and for every later start.
TEST_F(ConfigToolsPatchTest, SecondPermanentPatchUndoesTheFirst) {
  const auto config = ConfigTools::LoadConfig();
  ConfigTools::ApplyPatch(kPatchP, true);
  ConfigTools::ApplyPatch(kPatchQ, true);
  ExpectPackagedPlusQ(*config);
  // Taken against the packaged values and not against p's result, so it names nothing that p
  // touched. It can be so because p is undone before q's counter-patch is made.
  EXPECT_EQ(Get(Stored(ConfigTools::LastCounterPatchFilename)), R"({"game":{"name":"base"}})");

  Relaunch();
  ExpectPackagedPlusQ(*ConfigTools::LoadConfig());

  // The same after a relaunch between the two patches.
  std::filesystem::remove(Stored(ConfigTools::LastPatchFilename));
  // Only the patch file was deleted, so a counter-patch lies there without its patch. This start
  // has to cope with that without logging an error, as the last line checks.
  Relaunch();
  ConfigTools::ApplyPatch(kPatchP, true);
  Relaunch();
  const auto afterP = ConfigTools::LoadConfig();
  // Here p was applied from disk at the start and not by a call in this run; undoing it must work
  // all the same.
  ConfigTools::ApplyPatch(kPatchQ, true);
  ExpectPackagedPlusQ(*afterP);
  Relaunch();
  ExpectPackagedPlusQ(*ConfigTools::LoadConfig());
  EXPECT_TRUE(log_->Messages(Severity::Error).empty());
}

// A node handed out before the patches follows them: a field only the undone patch set gets its
// constructor default back, as a fresh start would give it.
TEST_F(ConfigToolsPatchTest, LiveNodeFollowsTheUndoOfAPatch) {
  Config::RegisterConfigTypes();
  Config::RegisterConfigToolsTypes();
  using Initialization::PluginsRemoteHandlerConfig;
  // The section exists but is empty, so the node begins with its constructor default for
  // coreDiffKey.
  Package(R"({"PluginsRemoteHandlerConfig":{},"game":{"speed":1}})");
  const auto node = ConfigTools::LoadConfig()->GetDeserializedPropertyTree<PluginsRemoteHandlerConfig>(
      PluginsRemoteHandlerConfig::ConfigKey);
  ASSERT_TRUE(node);
  int updates = 0;
  // Disconnects at the end of the scope. Declared after updates, it goes first, so the callback
  // cannot run on a counter that is gone.
  const Engine::ScopedConnection connection = node->UpdatedExternally.Connect([&] { ++updates; });
  // The packaged section has no such key, so undoing this patch means removing the value and not
  // writing an older one.
  ConfigTools::ApplyPatch(R"({"PluginsRemoteHandlerConfig":{"coreDiffKey":"FROM_P"}})", true);
  EXPECT_EQ(node->coreDiffKey, "FROM_P");
  ConfigTools::ApplyPatch(kPatchQ, true);
  EXPECT_EQ(node->coreDiffKey, "CORE_CONFIG_DIFF");
  // One notice for p and one for its undo; q itself does not touch this section.
  EXPECT_EQ(updates, 2);
}

// Undoing a patch removes the list and dictionary entries it added from the nodes handed out, as
// it removes them from the tree: after every step a held node equals one mapped afresh, now and at
// the next start.
TEST_F(ConfigToolsPatchTest, LiveListsAndDictionariesFollowTheUndoOfAPatch) {
  Config::RegisterConfigTypes();
  ::ConfigTest::RegisterConfigTestTypes();
  using ::ConfigTest::LoggerNode;
  using ::ConfigTest::ServicesFacadeNode;
  // The two literals join into one JSON text, split only for line length.
  Package(R"({"servicesFacade":{"fatalServices":["a","b"],"services":{"x":"1"}},)"
          R"("logger":{"rules":[{"category":"Core","priority":1}]}})");
  const auto config = ConfigTools::LoadConfig();
  const auto facade = config->GetDeserializedPropertyTree<ServicesFacadeNode>("servicesFacade");
  const auto logger = config->GetDeserializedPropertyTree<LoggerNode>("logger");
  ASSERT_TRUE(facade && logger);

  // Maps new nodes straight from the tree, past the node cache; asking the configuration would
  // hand back the held nodes and compare them with themselves. A failed ASSERT leaves only this
  // lambda, not the test.
  const auto expectAsMappedAfresh = [&](const std::shared_ptr<Config::Config>& from, const char* step) {
    SCOPED_TRACE(step);
    auto freshFacade = Json::DeserializeFromPropertyTree<ServicesFacadeNode>(from->GetPropertyTree("servicesFacade"));
    auto freshLogger = Json::DeserializeFromPropertyTree<LoggerNode>(from->GetPropertyTree("logger"));
    ASSERT_TRUE(freshFacade && freshLogger);
    EXPECT_EQ(facade->fatalServices, freshFacade->fatalServices);
    EXPECT_EQ(facade->services, freshFacade->services);
    // Stops here when the lengths differ, since the loop indexes both lists.
    ASSERT_EQ(logger->rules.size(), freshLogger->rules.size());
    for (std::size_t i = 0; i < logger->rules.size(); ++i) {
      EXPECT_EQ(logger->rules[i].category, freshLogger->rules[i].category);
      EXPECT_EQ(logger->rules[i].priority, freshLogger->rules[i].priority);
    }
  };
  // The held nodes belong to the configuration from before the relaunch and are compared with the
  // one that the new start built from disk.
  const auto expectAtNextStart = [&](const char* step) {
    Relaunch();
    expectAsMappedAfresh(ConfigTools::LoadConfig(), step);
  };

  // Adds one entry to every collection (c, z and a second rule) and changes the priority of an
  // existing rule from 1 to 2, so the undo has both to shrink and to restore.
  ConfigTools::ApplyPatch(R"({"servicesFacade":{"fatalServices":["a","b","c"],"services":{"z":"3"}},)"
                          R"("logger":{"rules":[{"priority":2},{"category":"Data"}]}})",
                          true);
  EXPECT_EQ(facade->fatalServices, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(facade->services, (std::map<std::string, std::string>{{"x", "1"}, {"z", "3"}}));
  ASSERT_EQ(logger->rules.size(), 2u);
  expectAsMappedAfresh(config, "after p");

  // Touches one dictionary value only. That c, z and the second rule vanish and the priority
  // returns to 1 is the work of p's undo.
  ConfigTools::ApplyPatch(R"({"servicesFacade":{"services":{"x":"9"}}})", true);
  EXPECT_EQ(facade->fatalServices, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(facade->services, (std::map<std::string, std::string>{{"x", "9"}}));
  ASSERT_EQ(logger->rules.size(), 1u);
  EXPECT_EQ(logger->rules[0].priority, 1);
  expectAsMappedAfresh(config, "after q, which undid p");

  // Concerns neither node, so x going from 9 back to 1 can only come from undoing q.
  ConfigTools::ApplyPatch(R"({"unrelated":{"k":"v"}})", true);
  EXPECT_EQ(facade->services, (std::map<std::string, std::string>{{"x", "1"}}));
  expectAsMappedAfresh(config, "after a third patch, which undid q");
  expectAtNextStart("next start");
  EXPECT_TRUE(log_->Messages(Severity::Error).empty());
}

TEST_F(ConfigToolsPatchTest, SamePatchTwiceIsIgnored) {
  const auto config = ConfigTools::LoadConfig();
  ConfigTools::ApplyPatch(kPatchP, true);
  // A marker set past the patching: applying p again would turn the 7 back into 2.
  config->AddOrUpdateProperty("game/speed", "7");
  ConfigTools::ApplyPatch(kPatchP, true);
  EXPECT_EQ(ValueAt(*config, "game/speed"), "7");
  EXPECT_EQ(log_->Messages(Severity::Info).back(), "New patch is identical to currently applied one");
}

// ApplyPatch is called here with no load before it, and the configuration fetched afterwards
// already carries the patch.
TEST_F(ConfigToolsPatchTest, NonPermanentPatchIsNotSeenByTheNextStart) {
  ConfigTools::ApplyPatch(kPatchP, false);
  EXPECT_EQ(ValueAt(*ConfigTools::LoadConfig(), "game/speed"), "2");
  EXPECT_FALSE(RecordExists());
  Relaunch();
  EXPECT_EQ(ValueAt(*ConfigTools::LoadConfig(), "game/speed"), "1");
}

// Here null is given as a quoted string. What it does depends on what it meets: a plain value
// becomes the text "null", while a whole section is removed.
TEST_F(ConfigToolsPatchTest, NullStoresTheTextNullForAValueAndRemovesASection) {
  const auto config = ConfigTools::LoadConfig();
  ConfigTools::ApplyPatch(R"({"plain":"null","section":"null"})", false);
  EXPECT_EQ(ValueAt(*config, "plain"), "null");
  EXPECT_FALSE(config->ContainsPropertyTreeKey("section"));
}

// The text has to be parsed before p is undone or its record touched; otherwise a broken patch
// would cost the working one.
TEST_F(ConfigToolsPatchTest, UnparsablePatchChangesNothing) {
  const auto config = ConfigTools::LoadConfig();
  ConfigTools::ApplyPatch(kPatchP, true);
  ConfigTools::ApplyPatch(R"({"game":)", true);
  EXPECT_EQ(ValueAt(*config, "game/speed"), "2");
  EXPECT_EQ(Get(Stored(ConfigTools::LastPatchFilename)), kPatchP);
  const auto errors = log_->Messages(Severity::Error);
  ASSERT_EQ(errors.size(), 1u);
  // rfind with position 0 tests for a prefix; the parser's own details after it are left open.
  EXPECT_EQ(errors[0].rfind("Unable to apply patch. Invalid json format. Details in exception:\n", 0), 0u);
}

// The stored record is used whole or not at all: anything wrong with it leaves the packaged config
// alone, and the record (files and keys) is gone.
TEST_F(ConfigToolsPatchTest, DamagedRecordAtStartIsDiscarded) {
  struct Damage {
    const char* name;
    // Takes the folder as a parameter because the entries below are lambdas without captures.
    std::function<void(const std::filesystem::path& folder)> apply;  // the persistent folder
  };
  const std::vector<Damage> damages = {
      {"corrupted patch", [](const auto& folder) { Put(folder / ConfigTools::LastPatchFilename, R"({"game":{)"); }},
      {"empty patch", [](const auto& folder) { Put(folder / ConfigTools::LastPatchFilename, ""); }},
      {"missing counter-patch",
       [](const auto& folder) { std::filesystem::remove(folder / ConfigTools::LastCounterPatchFilename); }},
      {"corrupted counter-patch", [](const auto& folder) { Put(folder / ConfigTools::LastCounterPatchFilename, "{"); }},
      {"patch that is not the recorded one",
       [](const auto& folder) { Put(folder / ConfigTools::LastPatchFilename, R"({"game":{"speed":3}})"); }},
      {"rebuilt application",
       [](const auto&) {
         // Looks as if the patch had been stored by another build. Save is needed so that the
         // changed key outlasts the relaunch.
         Engine::Preferences::Store().SetString(ConfigTools::PatchedConfigHashKey, "0123456789abcdef0123456789abcdef");
         Engine::Preferences::Store().Save();
       }},
      {"no build checksum", [](const auto&) { Engine::Types::ResetForTests(); }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    // Done in every round, because a damage may have emptied the type registry and p could not be
    // stored without a build checksum to record.
    Data::Config::RegisterConfigHashType();
    Relaunch();
    ConfigTools::LoadConfig();
    ConfigTools::ApplyPatch(kPatchP, true);
    // Without a record the damage would have nothing to harm, and the checks below would pass for
    // the wrong reason.
    ASSERT_TRUE(RecordExists());
    damage.apply(persistent_);
    Relaunch();
    const auto config = ConfigTools::LoadConfig();
    ASSERT_TRUE(config);
    // Packaged speed is 1, p sets 2 and the swapped patch 3, so the number tells which text was
    // used.
    EXPECT_EQ(ValueAt(*config, "game/speed"), "1");
    EXPECT_EQ(ValueAt(*config, "section/k"), "v");
    EXPECT_FALSE(RecordExists());
    EXPECT_TRUE(KeysEmpty());
    // The second start shows that the removal of the keys reached the disk and was not just made
    // in memory.
    Relaunch();
    EXPECT_TRUE(KeysEmpty());
  }
}

// A changed build checksum drops the record even when the stored files themselves are fine.
TEST_F(ConfigToolsPatchTest, ChangedBuildChecksumDeletesTheRecord) {
  // Stored under the real build checksum; the next start then finds a different one.
  ConfigTools::ApplyPatch(kPatchP, true);
  ASSERT_TRUE(RecordExists());
  struct RebuiltHash {};
  // The registry is emptied first so that the other type can take the generated class's full name,
  // under which the checksum is looked up.
  Engine::Types::ResetForTests();
  Engine::Types::Register<RebuiltHash>(std::string(Data::Config::ConfigHash::FullName))
      .Attribute(Data::Config::StaticTextField{"HashValue", "fedcba9876543210fedcba9876543210"});
  Relaunch();
  EXPECT_EQ(ValueAt(*ConfigTools::LoadConfig(), "game/speed"), "1");
  EXPECT_FALSE(RecordExists());
  EXPECT_TRUE(KeysEmpty());
  // Removes the made-up checksum, which would otherwise remain registered after this test.
  Engine::Types::ResetForTests();
}

// Without the counter-patch p cannot be undone, and q on top of it would mix the two. So q is
// refused, and p is lost to the next start as well, which shows speed 1.
TEST_F(ConfigToolsPatchTest, PatchWithoutReadableCounterPatchIsRefusedAndTheRecordDropped) {
  const auto config = ConfigTools::LoadConfig();
  ConfigTools::ApplyPatch(kPatchP, true);
  std::filesystem::remove(Stored(ConfigTools::LastCounterPatchFilename));
  ConfigTools::ApplyPatch(kPatchQ, true);
  EXPECT_EQ(ValueAt(*config, "game/name"), "base");
  EXPECT_EQ(log_->Messages(Severity::Error).back(),
            "Can't load last patch's counter-patch. To prevent data corruption, merge won't happen!");
  EXPECT_FALSE(RecordExists());
  Relaunch();
  EXPECT_EQ(ValueAt(*ConfigTools::LoadConfig(), "game/speed"), "1");
}

// A store that fails half-way leaves no half record: the earlier record stays whole, and the next
// start has what it held.
TEST_F(ConfigToolsPatchTest, FailedStoreAppliesInMemoryOnlyAndKeepsTheEarlierRecord) {
  const auto config = ConfigTools::LoadConfig();
  ConfigTools::ApplyPatch(kPatchP, true);
  // Both files and the id are copied before the store fails, since a record is whole only if all
  // of them still belong together.
  const auto patchFile = Get(Stored(ConfigTools::LastPatchFilename));
  const auto counterFile = Get(Stored(ConfigTools::LastCounterPatchFilename));
  const std::string patchId = Key(ConfigTools::LastPatchIdKey);
  std::filesystem::create_directories(Stored("lastPatch.json.tmp"));  // the patch file cannot be written
  ConfigTools::ApplyPatch(kPatchQ, true);
  // The failed store does not hold q back: this run has p undone and q applied, although the disk
  // still describes p.
  ExpectPackagedPlusQ(*config);
  EXPECT_EQ(log_->Messages(Severity::Error).back(), "Could not save patch on the disk because of I/O Exception");
  EXPECT_EQ(Get(Stored(ConfigTools::LastPatchFilename)), patchFile);
  EXPECT_EQ(Get(Stored(ConfigTools::LastCounterPatchFilename)), counterFile);
  EXPECT_EQ(Key(ConfigTools::LastPatchIdKey), patchId);
  Relaunch();
  const auto next = ConfigTools::LoadConfig();
  // The next start gives p's result, name "base" and speed 2, and nothing of q.
  EXPECT_EQ(ValueAt(*next, "game/name"), "base");
  EXPECT_EQ(ValueAt(*next, "game/speed"), "2");
}

// A record that cannot be read now is not known to be bad: this start uses the packaged config
// and says why, and a later start that can read the record applies it.
TEST_F(ConfigToolsPatchTest, RecordThatCannotBeReadNowIsKeptForALaterStart) {
  // Each fault hands back its own undo, so that the loop can repair the damage and show that the
  // record is still good.
  struct Fault {
    const char* name;
    std::function<std::function<void()>()> apply;  // returns the undo
    const char* said;
  };
  // A file its reader has no permission to read (a reader running as root gives that up while
  // the configuration loads).
  auto unreadable = [this](std::string_view name) -> std::function<void()> {
    const auto file = Stored(name);
    std::filesystem::permissions(file, std::filesystem::perms::none);
    // Captures the path by value, because the undo runs long after the enclosing call has
    // returned.
    return [file] {
      std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    };
  };
  const std::vector<Fault> faults = {
      {"unreadable patch", [&] { return unreadable(ConfigTools::LastPatchFilename); }, "could not be read"},
      {"unreadable counter-patch", [&] { return unreadable(ConfigTools::LastCounterPatchFilename); },
       "could not be read"},
      {"unreadable store",
       [this]() -> std::function<void()> {
         // Does the relaunch itself, with a store that can be read only in part. The plain
         // Relaunch near the end of the round replaces it, so there is nothing to undo.
         RelaunchWithStoreReadInPart("a damaged page");
         return [] {};
       },
       "the preference store could not be read (a damaged page)"},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    Relaunch();
    ConfigTools::LoadConfig();
    ConfigTools::ApplyPatch(kPatchP, true);
    const std::string patchId = Key(ConfigTools::LastPatchIdKey);
    const auto undo = fault.apply();
    // File faults need a new start to take effect. The store fault has already made one, and
    // relaunching again would read the store properly and lose the fault.
    if (Engine::Preferences::Store().ReadOnlyReason().empty()) Relaunch();
    ConfigTools::ConfigPtr config;
    {
      // Rights are given up for the load alone; the block ends before the undo and the next
      // relaunch, which work with the normal rights again.
      const WithoutRootPrivileges reader;
      config = ConfigTools::LoadConfig();
    }
    EXPECT_EQ(ValueAt(*config, "game/speed"), "1");
    EXPECT_EQ(ValueAt(*config, "section/k"), "v");
    const auto errors = log_->Messages(Severity::Error);
    ASSERT_FALSE(errors.empty());
    // Searches for fragments, as the message has to say both that the record is kept and why it
    // could not be used.
    EXPECT_NE(errors.back().find("is not applied during this run and is kept"), std::string::npos) << errors.back();
    EXPECT_NE(errors.back().find(fault.said), std::string::npos) << errors.back();

    undo();
    Relaunch();
    // The same id as before the fault, and speed 2 below: the record was kept unchanged and is
    // applied once it can be read.
    EXPECT_EQ(Key(ConfigTools::LastPatchIdKey), patchId);
    EXPECT_EQ(ValueAt(*ConfigTools::LoadConfig(), "game/speed"), "2");
    // An empty patch differs from p, so it undoes p and replaces the record. Without it, storing p
    // in the next round would be ignored as identical to the current patch.
    ConfigTools::ApplyPatch("{}", true);  // the next case starts from a fresh record
  }
}

}  // namespace
}  // namespace Halvorn::Testing
