/*
 * Puts save, delete and clear requests to the data service, both ones it must refuse and ones it
 * must carry out, and compares the callback answers with the events and log lines. The first test
 * begins with a service that was never started; the others start the framework through the
 * fixture. The restart tests run frames until an answer or a start is seen, with an upper limit so
 * that a missing one fails the test instead of hanging it.
 */
#include <gtest/gtest.h>

#include "tests/support/DataServiceFixture.h"

namespace Halvorn::Data {
namespace {

using Testing::ServiceEvents;

using Strings = std::vector<std::string>;

class FlowTest : public Testing::ServiceTest {
 protected:
  // Turns an answer into text, such as "Nope false", so that a whole sequence can be compared in
  // order.
  static std::string KeyAnswer(const std::string& key, bool ok) { return key + (ok ? " true" : " false"); }
};

TEST_F(FlowTest, RefusedSavesReportFailureWithTheirEvents) {
  // This service has no initialized containers, so it has to refuse. The refusals arrive before
  // the calls return, and SaveAll raises no event while Save raises its usual pair.
  auto service = std::make_shared<DataService>();
  ServiceEvents before(*service);
  std::vector<std::string> answers;
  service->SaveAll([&](bool ok) { answers.push_back(ok ? "all true" : "all false"); });
  service->Save("Local", [&](const std::string& k, bool ok) { answers.push_back(KeyAnswer(k, ok)); });
  EXPECT_EQ(answers, (Strings{"all false", "Local false"}));
  EXPECT_EQ(before.Seen(), (Strings{"will save Local", "save failed Local"}));
  EXPECT_TRUE(Logged("Cannot save data until all containers are initialized"));

  ASSERT_TRUE(Start());
  ServiceEvents events(*Core::Data());
  answers.clear();
  // An unknown container fails without a "will save" event, whereas a refused property save
  // announces itself first.
  Core::Data()->Save("Nope", [&](const std::string& k, bool ok) { answers.push_back(KeyAnswer(k, ok)); });
  Core::Data()->SaveProperty("missing", [&](const std::string& k, bool ok) { answers.push_back(KeyAnswer(k, ok)); });
  // The temporary property does exist, so its refusal comes from its kind and not from a missing
  // key.
  Core::Data()->GetTemporaryProperty<std::int32_t>("scratch", 1);
  Core::Data()->SaveProperty("scratch", [&](const std::string& k, bool ok) { answers.push_back(KeyAnswer(k, ok)); });
  EXPECT_EQ(answers, (Strings{"Nope false", "missing false", "scratch false"}));
  EXPECT_EQ(events.Seen(), (Strings{"save failed Nope", "will save property missing", "property save failed missing",
                                    "will save property scratch", "property save failed scratch"}));
  EXPECT_TRUE(Logged("Unknown Data Container 'Nope'"));
  EXPECT_TRUE(Logged("Property 'scratch' is a temporary property and as such cannot be saved."));
}

TEST_F(FlowTest, DeletesAreRefusedWholeWhenAnyKeyIsWrong) {
  ASSERT_TRUE(Start());
  Core::Data()->GetProperty<std::int32_t>("a", 1);
  Core::Data()->GetProperty<std::int32_t>("b", 2);
  Core::Data()->GetTemporaryProperty<std::int32_t>("t", 3);
  ASSERT_TRUE(Answer([](auto cb) { Core::Data()->SaveAll(cb); }));
  struct Case {
    std::vector<std::string> keys;
    // Each refused list starts with the valid key "a" and then goes wrong: a duplicate, an unknown
    // key, a temporary one. Finding "a" still there afterwards shows that the keys are checked
    // before anything is deleted.
    bool result;
  } cases[] = {{{"a", "a"}, false}, {{"a", "missing"}, false}, {{"a", "t"}, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(Answer([&](auto cb) { Core::Data()->DeleteProperties(c.keys, cb); }), c.result);
    EXPECT_TRUE(Core::Data()->ContainsPropertyKey("a"));
  }
  EXPECT_FALSE(Answer([](auto cb) { Core::Data()->DeleteProperty("t", cb); }));
  // The same properties go once the list is valid, in an order other than that of their creation.
  EXPECT_TRUE(Answer([](auto cb) { Core::Data()->DeleteProperties({"b", "a"}, cb); }));
  EXPECT_FALSE(Core::Data()->ContainsPropertyKey("a"));
  EXPECT_FALSE(Core::Data()->ContainsPropertyKey("b"));
}

TEST_F(FlowTest, ClearingCanBeSwitchedOffAndTheRestartStillHappens) {
  const std::string allowed = "\"allowClear\": true";
  ASSERT_NE(configText_.find(allowed), std::string::npos);
  // The config text has to be changed before Start(), which reads it.
  configText_.replace(configText_.find(allowed), allowed.size(), "\"allowClear\": false");
  ASSERT_TRUE(Start());
  Core::Data()->GetProperty<std::int32_t>("coins", 0)->SetValue(5);
  ASSERT_TRUE(Answer([](auto cb) { Core::Data()->SaveAll(cb); }));
  EXPECT_FALSE(Answer([](auto cb) { Core::Data()->ClearAll(cb); }));
  EXPECT_TRUE(
      Logged("'DataService' clearing properties is disabled in 'DataConfigNode'. Check remote config to "
             "change this."));
  int restarts = 0;
  // Connected after the first start, so the count covers just the restart.
  Engine::ScopedConnection counting = Core::InitializationSucceeded.Connect([&] { ++restarts; });
  // Empty means not answered yet. The comparison with false below therefore also fails if the
  // callback never ran.
  std::optional<bool> cleared;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  Core::Data()->ClearAllAndReinitialize([&](bool ok) { cleared = ok; });
#pragma GCC diagnostic pop
  for (int i = 0; i < 40 && !cleared; ++i) frames_.Run();
  EXPECT_EQ(cleared, false);
  EXPECT_EQ(restarts, 1);
  // The default is 0, so 5 shows that the refused clear left the saved value alone through the
  // restart.
  EXPECT_EQ(Core::Data()->GetProperty<std::int32_t>("coins", 0)->Value(), 5);
}

TEST_F(FlowTest, ClearAndRestartWithoutACallbackClearsAndStartsAgain) {
  ASSERT_TRUE(Start());
  auto coins = Core::Data()->GetProperty<std::int32_t>("coins", 0);
  coins->SetValue(5);
  ASSERT_TRUE(Answer([](auto cb) { Core::Data()->SaveAll(cb); }));
  int restarts = 0;
  Engine::ScopedConnection counting = Core::InitializationSucceeded.Connect([&] { ++restarts; });
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  Core::Data()->ClearAndReinitialize("Local");
#pragma GCC diagnostic pop
  // Without a callback there is no answer to wait for, so the loop watches the restart count.
  for (int i = 0; i < 40 && restarts == 0; ++i) frames_.Run();
  EXPECT_EQ(restarts, 1);
  // The held object comes back, with its default, when it is fetched again.
  EXPECT_EQ(Core::Data()->GetProperty<std::int32_t>("coins", 0), coins);
  EXPECT_EQ(coins->Value(), 0);
  // The check above could be met by the object in memory; a new process shows that the stored 5 is
  // gone too.
  NewProcess();
  ASSERT_TRUE(Start());
  EXPECT_EQ(Core::Data()->GetProperty<std::int32_t>("coins", 0)->Value(), 0);
}

}  // namespace
}  // namespace Halvorn::Data
