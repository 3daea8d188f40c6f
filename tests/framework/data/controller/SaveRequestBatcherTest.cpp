/*
 * Sends save requests through a controller with batching switched on and checks when they are
 * written and in what order they are answered. Time moves by hand: a test sets now_ and raises
 * LateFrameTick, and that tick closes the window once its length has passed. The callbacks append
 * short texts to calls_, so one vector comparison covers order, key and result together. The
 * number of writes is counted from log messages, while Stored shows which values were saved.
 */
#include <gtest/gtest.h>

#include "tests/support/DataControllerFixture.h"
#include "tests/support/MainThreadQueue.h"
#include "tests/support/RaiseEvent.h"

namespace Halvorn::Data {
namespace {

class BatcherTest : public Testing::ControllerTest {
 protected:
  BatcherTest() {
    config_->enableSaveBatching = true;
    config_->saveBatchingDuration = 0.5f;
  }

  DataContainerController::SaveCallback ContainerCall(std::string name) {
    return [this, name](bool ok, const std::string&) { calls_.push_back(name + (ok ? " true" : " false")); };
  }
  DataContainerController::PropertySaveCallback PropertyCall(std::string name) {
    // The key comes from the record passed to the callback, not from the test, so "p1 b true" also
    // proves that the request was answered with its own record.
    return [this, name](const PropertyDataPtr& record, bool ok, const std::string&) {
      calls_.push_back(name + " " + record->Key() + (ok ? " true" : " false"));
    };
  }
  PropertyDataPtr Property(const std::string& key, std::int32_t value) {
    // This request has to come first because it creates the record that the next line looks up.
    // The value is only a default and would not change a property that already exists.
    properties_->GetProperty<std::int32_t>(key, value);
    return properties_->GetPropertyData(key);
  }
  int Writes() const {
    // A window is written either as a whole container or as a list of properties, and each way
    // logs its own text. Adding both counts means that a result of 1 also rules out one write of
    // each kind.
    return Count("Saving data container 'Local'") + CountPrefix("Executing batched save call for '");
  }
  int CountPrefix(const std::string& prefix) const {
    int count = 0;
    for (const auto& m : log_.Messages()) count += m.starts_with(prefix);
    return count;
  }

  std::vector<std::string> calls_;
};

TEST_F(BatcherTest, RequestsOfOneWindowShareOneSaveAndAnswerInOrder) {
  DataContainerController& controller = Start();
  auto a = Property("a", 1), b = Property("b", 2);
  // The answers are grouped by property in the order the properties were first requested, and
  // container requests follow. Here b is asked for by p1 and p3 and a by p2, which gives p1, p3,
  // p2, then c1, c2.
  controller.SaveProperty(b, false, PropertyCall("p1"));
  controller.FilterAndSaveProperties(false, ContainerCall("c1"));
  controller.SaveProperty(a, false, PropertyCall("p2"));
  controller.SaveProperty(b, false, PropertyCall("p3"));
  controller.FilterAndSaveProperties(false, ContainerCall("c2"));
  now_ = 0.4;
  Testing::RaiseEvent(host_->LateFrameTick);
  EXPECT_TRUE(calls_.empty());
  now_ = 0.5;  // the window's length reached exactly
  Testing::RaiseEvent(host_->LateFrameTick);
  EXPECT_EQ(calls_, (std::vector<std::string>{"p1 b true", "p3 b true", "p2 a true", "c1 true", "c2 true"}));
  EXPECT_EQ(Writes(), 1);
  EXPECT_EQ(Stored<std::int32_t>("a"), 1);
  EXPECT_EQ(Stored<std::int32_t>("b"), 2);
}

TEST_F(BatcherTest, PropertyOnlyWindowsSaveThoseProperties) {
  DataContainerController& controller = Start();
  auto a = Property("a", 1), b = Property("b", 2), c = Property("c", 3);
  Property("untouched", 4);
  // A null callback is accepted for a batched request. Three different records make the logged
  // count 3, and "untouched" stays unstored because no request in the window covers the whole
  // container.
  for (const auto& record : {a, b, c}) controller.SaveProperty(record, false, nullptr);
  now_ = 1;
  Testing::RaiseEvent(host_->LateFrameTick);
  EXPECT_TRUE(Logged("Executing batched save call for '3' properties in container 'Local'"));
  EXPECT_EQ(Stored<std::int32_t>("c"), 3);
  EXPECT_EQ(Stored<std::int32_t>("untouched"), std::nullopt);
  controller.SaveProperty(a, false, nullptr);
  now_ = 2;
  Testing::RaiseEvent(host_->LateFrameTick);
  EXPECT_TRUE(Logged("Executing batched save call for '1' property in container 'Local'"));
}

TEST_F(BatcherTest, AnImmediateRequestFlushesTheWindowAtOnce) {
  DataContainerController& controller = Start();
  auto a = Property("a", 1);
  controller.SaveProperty(a, false, PropertyCall("p1"));
  // The immediate request takes the waiting property request with it, and both are answered before
  // the call returns, without a tick.
  controller.FilterAndSaveProperties(true, ContainerCall("c1"));
  EXPECT_EQ(calls_, (std::vector<std::string>{"p1 a true", "c1 true"}));
  EXPECT_FALSE(controller.Batcher().IsBatchInProgress());
  Testing::RaiseEvent(host_->LateFrameTick);
  EXPECT_EQ(Writes(), 1);
}

TEST_F(BatcherTest, ARefusedSaveAnswersEveryWaitingRequestWithTheRefusal) {
  config_->savingMode = SavingMode::ManualOnly;
  DataContainerController& controller = Start();
  controller.Container()->Deinitialize();  // no longer initialized: saves are refused
  std::vector<std::string> errors;
  controller.FilterAndSaveProperties(
      false, [&](bool ok, const std::string& e) { errors.push_back((ok ? "true " : "false ") + e); });
  // The refusal comes only when the window closes, so both requests are accepted first and then
  // receive the same error text.
  controller.SaveProperty(Property("a", 1), false, [&](const PropertyDataPtr&, bool ok, const std::string& e) {
    errors.push_back((ok ? "true " : "false ") + e);
  });
  now_ = 1;
  Testing::RaiseEvent(host_->LateFrameTick);
  const std::string refusal = "false Trying to save data container 'Local' before it is initialized.";
  EXPECT_EQ(errors, (std::vector<std::string>{refusal, refusal}));
}

TEST_F(BatcherTest, RequestsArrivingDuringAWorkerSaveWaitForTheNextWindow) {
  config_->serializeOnThread = true;
  DataContainerController& controller = Start();
  auto a = Property("a", 1), b = Property("b", 2);
  controller.SaveProperty(a, false, PropertyCall("p1"));
  now_ = 1;
  Testing::RaiseEvent(host_->LateFrameTick);  // the save is in flight on the worker
  controller.SaveProperty(b, false, PropertyCall("p2"));
  ASSERT_TRUE(Testing::DrainMainThreadQueueUntil([&] { return !calls_.empty(); }));
  EXPECT_EQ(calls_, std::vector<std::string>{"p1 a true"});
  // The first save answered p1 alone. The request for b opened a window of its own, which is still
  // waiting here, so b needs the later tick to be written.
  EXPECT_TRUE(controller.Batcher().IsBatchInProgress());
  now_ = 2;
  Testing::RaiseEvent(host_->LateFrameTick);
  ASSERT_TRUE(Testing::DrainMainThreadQueueUntil([&] { return calls_.size() >= 2; }));
  EXPECT_EQ(calls_.back(), "p2 b true");
  EXPECT_EQ(Stored<std::int32_t>("b"), 2);
}

TEST_F(BatcherTest, StoppingTheControllerSavesWhatWaits) {
  DataContainerController& controller = Start();
  controller.SaveProperty(Property("a", 6), false, PropertyCall("p1"));
  // Deinitialize writes the waiting request and answers it before returning, although the clock
  // has not moved and no tick was raised.
  controller.Deinitialize();
  EXPECT_EQ(calls_, std::vector<std::string>{"p1 a true"});
  EXPECT_FALSE(controller.Batcher().IsEnabled());
  EXPECT_EQ(Stored<std::int32_t>("a"), 6);
}

}  // namespace
}  // namespace Halvorn::Data
