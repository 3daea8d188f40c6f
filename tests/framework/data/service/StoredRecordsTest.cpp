// Records that come back from the store, moved between containers and saved while other saves of
// the same container are still in flight, through the running framework over a real store file.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>

#include "tests/support/DataServiceFixture.h"

namespace Halvorn::Data {
namespace {

using Strings = std::vector<std::string>;

// A container stored with the code-default stack under `key` and `identifier`, of `formatter`.
std::string ContainerJson(const std::string& key, const std::string& identifier,
                          std::string_view formatter = Configuration::DataConfigNode::StringFormatterTypeName,
                          SerializationFormat format = SerializationFormat::Binary) {
  // The texts are pasted in without escaping, so a key or identifier must not contain quotes. The
  // format is written as the number of its enum value, and the history has a single definition.
  return R"({"key":")" + key + R"(","uniqueDataIdentifier":")" + identifier +
         R"(","dataContainerDefinitionHistory":[{"providerTypeName":"Halvorn.Data.PreferencesDataProvider",)"
         R"("formatterTypeName":")" +
         std::string(formatter) + R"(","serializationFormat":)" + std::to_string(static_cast<int>(format)) +
         R"(,"enableProfileSupport":true}]})";
}

class StoredRecordsTest : public Testing::ServiceTest {
 protected:
  // Replaces the configured containers; the first one becomes the default container.
  void UseContainers(const Strings& containers, const std::string& defaultKey) {
    // Joins the entries with commas and ends with one more, since other members of the section
    // follow: two containers give "dataContainers":[A,B], in front of them.
    std::string list = "\"dataContainers\":[";
    for (std::size_t i = 0; i < containers.size(); ++i) list += (i ? "," : "") + containers[i];
    list += "],";
    const std::string section = "\"data\": {";
    const std::size_t at = configText_.find(section);
    // A failed assertion leaves just this helper, not the test that called it.
    ASSERT_NE(at, std::string::npos);
    configText_.insert(at + section.size(), list);
    // The search expects the default key still to be "Local", and the list is inserted without
    // looking for an earlier one, so call this once per fresh config text.
    const std::string key = "\"defaultDataContainerKey\": \"Local\"";
    ASSERT_NE(configText_.find(key), std::string::npos);
    configText_.replace(configText_.find(key), key.size(), "\"defaultDataContainerKey\": \"" + defaultKey + "\"");
  }

  // A later run over containers "Local" and "Other", with coins 50 stored in "Local".
  void StartWithCoinsStoredInLocal() {
    // Different identifiers keep the records of the two containers apart in the one store.
    UseContainers({ContainerJson("Local", "0"), ContainerJson("Other", "1")}, "Local");
    ASSERT_TRUE(Start());
    Core::Data()->GetProperty<std::int32_t>("coins", 0)->SetValue(50);
    ASSERT_TRUE(SaveAll());
    // Ends the run that set the value, so that the tests begin with coins loaded from the store
    // and not left in memory.
    NewProcess();
    ASSERT_TRUE(Start());
  }
  // The default -1 tells a missing value apart from a stored 0.
  static std::int32_t Coins() { return Core::Data()->GetProperty<std::int32_t>("coins", -1)->Value(); }
  bool SaveAll() {
    return Answer([](auto cb) { Core::Data()->SaveAll(cb); });
  }
  bool TwoContainersError() const {
    for (const auto& m : log_.Messages())
      if (m.find("from two different data containers") != std::string::npos) return true;
    return false;
  }
};

TEST_F(StoredRecordsTest, ARenamedContainerKeepingItsIdentifierKeepsItsValues) {
  ASSERT_TRUE(Start());
  Core::Data()->GetProperty<std::int32_t>("coins", 0)->SetValue(50);
  ASSERT_TRUE(SaveAll());

  NewProcess();
  // The key changes from "Local" to "Main" but the identifier stays "0". The value is found again
  // because stored records are looked up by identifier, not by key.
  UseContainers({ContainerJson("Main", "0")}, "Main");
  ASSERT_TRUE(Start());
  auto coins = Core::Data()->GetProperty<std::int32_t>("coins", 0);
  EXPECT_EQ(coins->Value(), 50);
  coins->SetValue(60);
  ASSERT_TRUE(SaveAll());

  NewProcess();
  ASSERT_TRUE(Start());
  // Saved and loaded once more under the new key, so the renamed container also writes where it
  // reads.
  EXPECT_EQ(Coins(), 60);
  EXPECT_FALSE(TwoContainersError());
}

using Testing::ServiceEvents;

TEST_F(StoredRecordsTest, ALoadedPropertyAskedForInAnotherContainerMovesThereEndToEnd) {
  StartWithCoinsStoredInLocal();
  // Asking with another container key moves the loaded property. It keeps its 50; the default 0 is
  // not applied.
  auto coins = Core::Data()->GetProperty<std::int32_t>("coins", 0, ContainerKey{"Other"});
  EXPECT_EQ(coins->Value(), 50);
  EXPECT_TRUE(Logged("Changing container for property 'coins' from 'Local' to 'Other' based on request change."));
  // Connected after the move, so the list holds just the events of the save that follows.
  ServiceEvents events(*Core::Data());
  ASSERT_TRUE(SaveAll());
  // The destination is saved before the container the property left; only real containers are named.
  const auto& seen = events.Seen();
  const auto at = [&](const std::string& e) { return std::find(seen.begin(), seen.end(), e); };
  // Both events must be present before their positions are compared, otherwise the search would
  // give the end of the list.
  ASSERT_TRUE(events.Saw("saved Other"));
  ASSERT_TRUE(events.Saw("saved Local"));
  // "Local" may not even begin before "Other" is done. Were the order reversed, a stop between the
  // two saves could leave the value in neither container.
  EXPECT_LT(at("saved Other"), at("will save Local"));
  EXPECT_EQ(events.Count("saved Local"), 1u);
  // Events read as "saved Other", so a container with an empty name would leave a space at the
  // end.
  for (const auto& e : seen) EXPECT_NE(e.back(), ' ') << e;

  NewProcess();
  // The message about the move was logged in the earlier run and would otherwise be found by the
  // last check.
  log_.Clear();
  ASSERT_TRUE(Start());
  EXPECT_EQ(Core::Data()->GetProperty<std::int32_t>("coins", -1, ContainerKey{"Other"})->Value(), 50);
  EXPECT_FALSE(TwoContainersError());
  // Saved in its new container and gone from the old one: nothing has moved in this run.
  EXPECT_FALSE(Logged("Changing container for property 'coins' from 'Local' to 'Other' based on request change."));
}

TEST_F(StoredRecordsTest, AFailedMovedSaveNamesOnlyTheContainersThatFailed) {
  StartWithCoinsStoredInLocal();
  // The move makes the next save span two containers, which is the case where an unnamed one could
  // slip into the events.
  Core::Data()->GetProperty<std::int32_t>("coins", 0, ContainerKey{"Other"});
  auto failing = std::make_shared<Testing::FailingStore>();
  // Swapped in after loading, so that the reads work and the save is what fails.
  Engine::Preferences::SetStore(failing);
  ServiceEvents events(*Core::Data());
  EXPECT_FALSE(SaveAll());
  EXPECT_TRUE(events.Saw("save failed Other"));
  for (const auto& e : events.Seen()) {
    // An empty container name would show in one of these three forms.
    EXPECT_NE(e, "saved ");
    EXPECT_NE(e, "save failed ");
    EXPECT_EQ(e.find("container ''"), std::string::npos) << e;
  }
  // Puts the fixture's own store back before the test ends.
  Engine::Preferences::SetStore(store_);
}

// Saves of one container that overlap: each step is "a=1" (set a property), "all" / "all!" (SaveAll
// on the worker / at once), "save a" / "save a!" (SaveProperty on the worker / at once) or "clear".
struct OverlapCase {
  std::string name;
  Strings steps;
  std::map<std::string, std::int32_t> stored;  // after a restart; other keys are absent
};

// In the first case "all" hands a=1 and b=1 to the worker, then "save a!" writes a=2 at once. The
// worker may finish last, yet must not put a=1 back, so the store ends with a=2 and b=1. In the
// cases with a clear, b must stay absent: a full save requested before the clear may not bring it
// back.
std::vector<OverlapCase> OverlapCases() {
  return {
      {"full on the worker, then partial at once", {"a=1", "b=1", "all", "a=2", "save a!"}, {{"a", 2}, {"b", 1}}},
      {"full on the worker, then partial on the worker", {"a=1", "b=1", "all", "a=2", "save a"}, {{"a", 2}, {"b", 1}}},
      {"partial on the worker, then full at once",
       {"a=1", "b=1", "all!", "a=2", "save a", "b=2", "all!"},
       {{"a", 2}, {"b", 2}}},
      {"partial at once, then full on the worker",
       {"a=1", "b=1", "all!", "a=2", "save a!", "b=2", "all"},
       {{"a", 2}, {"b", 2}}},
      {"two fulls on the worker", {"a=1", "b=1", "all", "a=2", "all"}, {{"a", 2}, {"b", 1}}},
      {"full on the worker, then full at once", {"a=1", "b=1", "all", "a=2", "all!"}, {{"a", 2}, {"b", 1}}},
      {"full on the worker, a clear, then partial at once",
       {"a=1", "b=1", "all", "clear", "a=3", "save a!"},
       {{"a", 3}}},
      {"a clear, then full on the worker", {"a=1", "b=1", "all!", "clear", "a=4", "all"}, {{"a", 4}}},
  };
}

// The parameter is the formatter's type name, so each test runs once with all properties in one
// text and once with a text per property.
class ContainerKindsTest : public StoredRecordsTest, public ::testing::WithParamInterface<std::string_view> {};

TEST_P(ContainerKindsTest, TheStoreHoldsTheNewestValueOfEverySave) {
  for (const OverlapCase& c : OverlapCases()) {
    SCOPED_TRACE(c.name);
    // The cases share one test body, so each begins again from the packaged text; UseContainers
    // would otherwise edit text it had already changed.
    configText_ = Testing::PackagedConfig();
    UseContainers({ContainerJson("Local", "0", GetParam())}, "Local");
    ASSERT_TRUE(Start());
    std::vector<std::optional<bool>> answers;
    auto answer = [&answers] {
      answers.emplace_back();
      // Captures the position and not a reference, because a later emplace_back may move the
      // elements of the vector.
      return [&answers, i = answers.size() - 1](auto&&... args) {
        // Takes the last argument, which is the result in both callback shapes: (true) from
        // SaveAll and ("a", true) from SaveProperty.
        answers[i] = std::get<sizeof...(args) - 1>(std::forward_as_tuple(args...));
      };
    };
    for (const std::string& step : c.steps) {
      if (step.size() > 2 && step[1] == '=') {
        // "a=2" is cut into the key "a" and the number 2. Setting a value saves nothing by itself
        // in these cases; a later step has to ask for it.
        Core::Data()->GetProperty<std::int32_t>(step.substr(0, 1), 0)->SetValue(std::stoi(step.substr(2)));
      } else if (step == "all") {
        Core::Data()->SaveAll(answer());
      } else if (step == "all!") {
        Core::Data()->SaveAllImmediately(answer());
      } else if (step.rfind("save ", 0) == 0) {
        // In "save a!" the key is the one letter at position 5, and the mark at the end selects
        // the immediate save.
        const std::string key = step.substr(5, 1);
        if (step.back() == '!')
          Core::Data()->SavePropertyImmediately(key, answer());
        else
          Core::Data()->SaveProperty(key, answer());
      } else if (step == "clear") {
        Core::Data()->ClearAll(answer());
      }
    }
    auto pending = [&] { return std::any_of(answers.begin(), answers.end(), [](const auto& a) { return !a; }); };
    // All answers must be in before the restart: work still under way would blur the result, and
    // the callbacks write into a local vector.
    ASSERT_TRUE(Testing::DrainMainThreadQueueUntil([&] { return !pending(); }));
    // A save overtaken by a newer one still has to report success.
    for (const auto& a : answers) EXPECT_EQ(a, true);

    NewProcess();
    ASSERT_TRUE(Start());
    for (const char* key : {"a", "b"}) {
      auto expected = c.stored.find(key);
      // A key missing from the expected map must be missing from the store too, which shows as the
      // default -1.
      EXPECT_EQ(Core::Data()->GetProperty<std::int32_t>(key, -1)->Value(),
                expected == c.stored.end() ? -1 : expected->second)
          << key;
    }
    NewProcess();
    // Empties the store so that the next case cannot load what this one saved.
    Engine::Preferences::Store().DeleteAll();
    Engine::Preferences::Store().Save();
  }
}

// A Json container as earlier builds stored it, in the store itself: it loads, and the next save
// writes the present form, which loads too.
TEST_P(ContainerKindsTest, AJsonContainerStoredByEarlierBuildsStillLoads) {
  const std::string record =
      R"({"version":0,"property":{"core_InstanceType":"Halvorn.SmartProperty`1[[System.Int32, System]]","value":50}})";
  // With the string formatter all properties lie in one text under "chunk_0_0"; with the other,
  // each lies under its own key.
  const bool oneText = GetParam() == Configuration::DataConfigNode::StringFormatterTypeName;
  // The meta entry names the key that holds the data, so it has to agree with the entry written
  // next.
  store_->SetString("dict_formatter_meta_0", oneText ? "chunk_0_0" : "coins");
  // The single text wraps the record in an object by property name, {"coins":...}, while the
  // separate form stores the record as it is.
  store_->SetString(oneText ? "chunk_0_0" : "coins", oneText ? R"({"coins":)" + record + "}" : record);
  // Written before Start(), so that the container finds the old form when it loads.
  ASSERT_TRUE(store_->Save());
  UseContainers({ContainerJson("Local", "0", GetParam(), SerializationFormat::Json)}, "Local");
  ASSERT_TRUE(Start());
  EXPECT_TRUE(Core::Data()->IsDataFormatCorrect("Local"));
  EXPECT_EQ(Coins(), 50);
  Core::Data()->GetProperty<std::int32_t>("coins", 0)->SetValue(51);
  ASSERT_TRUE(SaveAll());
  // The old record holds "value":50, so finding "storedValue":51 shows that the save replaced the
  // old form and not just the number.
  EXPECT_NE(store_->GetString(oneText ? "chunk_0_0" : "coins", "").find("\"storedValue\":51"), std::string::npos);
  NewProcess();
  ASSERT_TRUE(Start());
  EXPECT_EQ(Coins(), 51);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, ContainerKindsTest,
                         ::testing::Values(Configuration::DataConfigNode::StringFormatterTypeName,
                                           Configuration::DataConfigNode::DictionaryFormatterTypeName),
                         [](const auto& info) {
                           // GoogleTest allows just letters, digits and underscores in these
                           // names, so the dotted type names cannot serve. The names follow the
                           // order of the values above and must differ, so a third formatter needs
                           // a name of its own.
                           return info.index == 0 ? std::string("OneText") : std::string("TextPerProperty");
                         });

}  // namespace
}  // namespace Halvorn::Data
