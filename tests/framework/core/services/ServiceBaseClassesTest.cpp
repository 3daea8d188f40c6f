// The bookkeeping of the two service base classes: flags, warnings and the event order.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "framework/core/services/AsyncCoreService.h"
#include "framework/core/services/CoreService.h"
#include "tests/support/StandInServices.h"

namespace Halvorn {
namespace {

using Strings = std::vector<std::string>;
using Testing::Severity;

// Counts how often the base class lets a call through to the hooks, which is how the tests tell a
// refused repeat from a real start or stop.
class Counting final : public CoreService {
 public:
  int starts = 0;
  int stops = 0;
  bool fail = false;

 protected:
  void OnInitialize() override {
    ++starts;
    if (fail) throw std::runtime_error("broken");
  }
  void OnDeinitialize() override { ++stops; }
};

// Records its events and, with `IsInitialized()` at the time, its answers; answers when told.
class Recording final : public AsyncCoreService {
 public:
  Recording() {
    WillInitialize.Connect([this] { Note("will initialize"); });
    InitializationSucceeded.Connect([this] { Note("succeeded"); });
    InitializationFailed.Connect([this] { Note("failed"); });
    WillDeinitialize.Connect([this] { Note("will deinitialize"); });
    Deinitialized.Connect([this] { Note("deinitialized"); });
  }
  // The exchange empties the slot before the call, so each callback is used once and a start made
  // from within it can store its own. Needs a pending start: with an empty slot the call throws
  // std::bad_function_call.
  void Answer(bool result) { std::exchange(started_, nullptr)(result); }
  void Stopped() { std::exchange(stopped_, nullptr)(); }

  Strings events;

 protected:
  // Only stores the callback, leaving the start pending until Answer. That lets a test look at the
  // flags in between.
  void Initialize(std::function<void(bool)> callback) override { started_ = std::move(callback); }
  void Deinitialize(std::function<void()> callback) override { stopped_ = std::move(callback); }

 private:
  // Reads the flag at the moment of the event, so the recorded text shows whether it changed
  // before or after the event was raised.
  void Note(const std::string& event) { events.push_back(event + (IsInitialized() ? " (initialized)" : "")); }

  std::function<void(bool)> started_;
  std::function<void()> stopped_;
};

class ServiceBaseClassesTest : public ::testing::Test {
 protected:
  // The warnings quote the registered names, so both types need one before a test triggers a
  // warning.
  void SetUp() override {
    Engine::Types::Register<Counting>("Tests.Counting");
    Engine::Types::Register<Recording>("Tests.Recording");
  }
  Strings Warnings() const { return Testing::MessagesOf(log_, Severity::Warning); }
  Testing::LogCapture log_;
};

TEST_F(ServiceBaseClassesTest, ASynchronousServiceStartsAndStopsOnceAndWarnsAboutRepeats) {
  Counting counting;
  ICoreServiceBase& service = counting;

  service.Initialize();
  service.Initialize();
  EXPECT_EQ(counting.starts, 1);
  EXPECT_TRUE(service.IsInitialized());
  service.Deinitialize();
  service.Deinitialize();
  EXPECT_EQ(counting.stops, 1);
  EXPECT_FALSE(service.IsInitialized());
  EXPECT_EQ(Warnings(), (Strings{"Cannot initialize service of type 'Tests.Counting'. It's already initialized.",
                                 "Cannot deinitialize service of type 'Tests.Counting'. It is not initialized."}));

  counting.fail = true;
  // The exception of the hook reaches the caller, and the flag stays false, so the service does
  // not count as started.
  EXPECT_THROW(service.Initialize(), std::runtime_error);
  EXPECT_FALSE(service.IsInitialized());
}

TEST_F(ServiceBaseClassesTest, AnAsynchronousServiceRaisesItsEventsAroundItsAnswers) {
  Recording recording;
  // Called through the base because Recording's protected Initialize, which takes a callback,
  // hides the inherited one without parameters.
  ICoreServiceBase& service = recording;

  service.Initialize();
  EXPECT_EQ(recording.events, Strings{"will initialize"});
  recording.Answer(false);
  EXPECT_FALSE(service.IsInitialized());
  service.Initialize();  // a failed start can be tried again
  recording.Answer(true);
  service.Initialize();  // already started: nothing is raised
  service.Deinitialize();
  // The service counts as initialized until its stop has been answered. Hence "will deinitialize"
  // is recorded with the flag still set, and "deinitialized" without it.
  EXPECT_TRUE(service.IsInitialized());
  recording.Stopped();

  EXPECT_EQ(recording.events, (Strings{"will initialize", "failed", "will initialize", "succeeded (initialized)",
                                       "will deinitialize (initialized)", "deinitialized"}));
  EXPECT_EQ(Warnings(), Strings{"Cannot initialize service of type 'Tests.Recording'. It's already initialized."});
}

TEST_F(ServiceBaseClassesTest, StoppingAnAsynchronousServiceThatNeverStartedStillRaisesDeinitialized) {
  Recording recording;
  // Stopped() is never called here, so the event comes from the base class itself, without waiting
  // for the service. "will deinitialize" is left out, as there is nothing to stop.
  static_cast<ICoreServiceBase&>(recording).Deinitialize();

  EXPECT_EQ(recording.events, Strings{"deinitialized"});
  EXPECT_EQ(Warnings(), Strings{"Cannot deinitialize service of type 'Tests.Recording'. It is not initialized."});
}

}  // namespace
}  // namespace Halvorn
