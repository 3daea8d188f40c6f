// The framework core's tools as the publisher layer and the game use them beside the services:
// cached application paths, the log facade, the exception switch, observable values, the
// semaphore, property trees read from JSON, and native callback receivers.

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/files/ApplicationPaths.h"
#include "engine/native/NativeMessageRouter.h"
#include "framework/core/Exceptions.h"
#include "framework/core/SmartProperty.h"
#include "framework/core/hostix/Application.h"
#include "framework/core/json/Json.h"
#include "framework/core/json/PropertyTree.h"
#include "framework/core/logging/Log.h"
#include "framework/core/native/NativeProxyUtility.h"
#include "framework/core/threads/Semaphore.h"
#include "tests/publisher/contracts/FrameworkContractFixture.h"
#include "tests/support/ThrowingExceptions.h"

namespace Tarnwick::HyperCasual::Testing {
namespace {

using Halvorn::Hostix::Application;
using Halvorn::Native::NativeProxyUtility;
using Halvorn::Serialization::Json::Json;
using Strings = std::vector<std::string>;

// A native callback receiver as the publisher layer's bridges declare them.
class CallbackReceiver : public Engine::Component {
 public:
  // The receivers are created through NativeProxyUtility and not by the rows, so a static pointer
  // is how they reach the current test's list. It is null outside a test, and OnReport then drops
  // the call.
  static inline Strings* calls = nullptr;
  void OnReport(const std::string& argument) {
    // The object's name is part of the entry, so a row can tell which receiver was reached:
    // "contract_receiver OnReport first".
    if (calls) calls->push_back(Name() + " OnReport " + argument);
  }
};

// Most rows use a tool directly and need no started framework; the exceptions row starts it, as
// its switch comes from the configuration. The fixture adds only the list that native callbacks
// are written to.
class CoreUtilitiesContract : public FrameworkContractTest,
                              public ::testing::WithParamInterface<ContractRow<CoreUtilitiesContract>> {
 public:
  CoreUtilitiesContract() { CallbackReceiver::calls = &calls_; }
  // The destructor's body runs before the members are destroyed, so the pointer is cleared while
  // the list still exists and a late callback cannot write into a dead one.
  ~CoreUtilitiesContract() override { CallbackReceiver::calls = nullptr; }

  Strings calls_;
};

// The rows whose parameter has no name need nothing from the fixture but its setup; the others use
// its log, frames, start and stop, or list of calls.
const std::vector<ContractRow<CoreUtilitiesContract>> kCoreUtilitiesRows = {
    {"CacheRuntimeValuesStoresThePathsAndMayRunAgain",
     [](CoreUtilitiesContract&) {
       // The values are kept in static state and the first call wins. Without this reset an
       // earlier call in the process would turn the one below into a call without effect.
       Application::ResetForTests();
       Application::CacheRuntimeValues(true);
       const Engine::ApplicationPaths& paths = Engine::Paths::Current();
       EXPECT_EQ(Application::DataPath(), paths.contentPath.string());
       EXPECT_EQ(Application::PersistentDataPath(), paths.persistentDataPath.string());
       EXPECT_EQ(Application::TemporaryCachePath(), paths.temporaryCachePath.string());
       EXPECT_FALSE(Application::StreamingAssetsPath().empty());
       EXPECT_TRUE(Application::IsBatchMode());
       // The first call stored true, so a second call that overwrote the values would make
       // IsBatchMode false here.
       Application::CacheRuntimeValues(false);
       EXPECT_EQ(Application::PersistentDataPath(), paths.persistentDataPath.string());
       EXPECT_TRUE(Application::IsBatchMode()) << "a later call changes nothing";
     }},
    {"LogWritesOneLinePerCallWithTheArgumentsInTheirPlaces",
     [](CoreUtilitiesContract& t) {
       // Lines logged before this point would otherwise be counted with those of the row.
       t.log_.Clear();
       Halvorn::Log::Error("an error");
       // The number in the braces picks the argument: {0} is 2 and {1} is "three", which gives "2
       // of three". The next call names them in reverse, so "a" and "b" come out as "ba".
       Halvorn::Log::InfoFormat("{0} of {1}", 2, std::string("three"));
       Halvorn::Log::WarningFormat("{1}{0}", std::string("a"), std::string("b"));
       EXPECT_EQ(t.log_.Messages(Severity::Error), Strings{"an error"});
       EXPECT_EQ(t.log_.Messages(Severity::Info), Strings{"2 of three"});
       EXPECT_EQ(t.log_.Messages(Severity::Warning), Strings{"ba"});
       // A format naming an argument that was not given still writes its line and throws nothing.
       t.log_.Clear();
       // Only the count is checked afterwards, not the text, so how the unfilled place is written
       // is left open.
       EXPECT_NO_THROW(Halvorn::Log::WarningFormat("{0} and {1}", std::string("one")));
       EXPECT_EQ(t.log_.Count(Severity::Warning), 1);
     }},
    {"ExceptionsThrowOnlyWhileTheDiagnosticsSwitchIsOn",
     [](CoreUtilitiesContract& t) {
       // The packaged configuration turns the switch off: the exception is only reported.
       ASSERT_TRUE(t.Start());
       Strings reported;
       // WouldThrow is how a caller learns of an exception that is held back. The text is copied
       // into the list, as the exception need not outlive the call.
       const Engine::ScopedConnection watching = Halvorn::Exceptions::WouldThrow.Connect(
           [&](const std::exception& exception) { reported.push_back(exception.what()); });
       EXPECT_NO_THROW(Halvorn::Exceptions::Throw(std::runtime_error("not thrown")));
       EXPECT_EQ(reported, Strings{"not thrown"});
       // Without the section the switch is on, its default.
       t.Stop();
       // The section is changed between a stop and a start, because the new setting has to be in
       // place when the framework starts.
       t.SetSection("diagnostics", "");
       ASSERT_TRUE(t.Start());
       EXPECT_THROW(Halvorn::Exceptions::Throw(std::runtime_error("thrown")), std::runtime_error);
     }},
    {"SmartPropertyRaisesBothEventsForAChangeOnly",
     [](CoreUtilitiesContract&) {
       Halvorn::SmartProperty<int> property(1);
       Strings seen;
       const Engine::ScopedConnection changed =
           property.ValueChanged.Connect([&](int value) { seen.push_back("changed " + std::to_string(value)); });
       const Engine::ScopedConnection changedFrom = property.ValueChangedFrom.Connect([&](int value, int previous) {
         seen.push_back("changed from " + std::to_string(previous) + " to " + std::to_string(value));
       });
       // The value is already 1, so this raises nothing. The first 5 raises both events,
       // ValueChanged before ValueChangedFrom, and the second 5 is again no change.
       property.SetValue(1);
       property.SetValue(5);
       property.SetValue(5);
       EXPECT_EQ(seen, (Strings{"changed 5", "changed from 1 to 5"}));
       // Reads the value through the implicit conversion, so callers can use the property like a
       // plain int.
       const int value = property;
       EXPECT_EQ(value, 5);
     }},
    {"SemaphoreLocksAtTheFirstRaiseAndUnlocksBackAtZero",
     [](CoreUtilitiesContract&) {
       Halvorn::Semaphore semaphore;
       Strings seen;
       const Engine::ScopedConnection locked = semaphore.Locked.Connect([&] { seen.push_back("locked"); });
       const Engine::ScopedConnection unlocked = semaphore.Unlocked.Connect([&] { seen.push_back("unlocked"); });
       EXPECT_EQ(semaphore.Value(), 0);
       // The value goes 0, 1, 2, 1, 0. Only the step from 0 to 1 raises Locked and only the step
       // from 1 to 0 raises Unlocked, so nested users see a single pair of events.
       semaphore.Raise();
       semaphore.Raise();
       EXPECT_TRUE(semaphore.IsLocked());
       EXPECT_EQ(semaphore.Value(), 2);
       semaphore.Release();
       EXPECT_TRUE(semaphore.IsLocked());
       semaphore.Release();
       EXPECT_FALSE(semaphore.IsLocked());
       EXPECT_EQ(seen, (Strings{"locked", "unlocked"}));
       // A release at zero is a programming error and changes nothing.
       Halvorn::Testing::ThrowingExceptions throwing;
       // The guard above lets the report arrive as an exception, so that its text can be compared.
       // Reaching the line after Release means that nothing was reported.
       try {
         semaphore.Release();
         ADD_FAILURE() << "a release at zero was not reported";
       } catch (const std::exception& error) {
         EXPECT_STREQ(error.what(), "Semaphore exception: Value is 0 when trying to release");
       }
       // The count has not gone to -1, so the next Raise would lock again from zero.
       EXPECT_EQ(semaphore.Value(), 0);
       EXPECT_EQ(seen.size(), 2u);
     }},
    {"PropertyTreeFollowsSlashedKeysThroughItsChildTrees",
     [](CoreUtilitiesContract& t) {
       // Nested objects become child trees and texts become properties. The keys are deliberately
       // not in alphabetical order, which separates insertion order from sorted order below.
       const auto tree = Json::GetPropertyTreeFromJson(R"({"z":{"c":"1"},"a":{"b":{"c":"2"}},"m":{},"x":"y"})");
       ASSERT_NE(tree, nullptr);
       // The path goes to tree a, then tree b, and reads property c there. Tree z also has a c,
       // with the value "1", so a search that ignored the path would show.
       EXPECT_EQ(tree->GetProperty("a/b/c")->Value(), "2");
       EXPECT_TRUE(tree->ContainsPropertyTreeKey("a/b"));
       EXPECT_FALSE(tree->ContainsPropertyTreeKey("x"));
       EXPECT_FALSE(tree->ContainsPropertyKey("a")) << "a tree is no text property";
       EXPECT_FALSE(tree->GetPropertyTree("m")->ContainsPropertyKey("c")) << "a tree without properties";
       // ContainsKey answers for both kinds, while the two narrower questions keep trees and
       // properties apart.
       EXPECT_TRUE(tree->ContainsKey("a"));
       EXPECT_TRUE(tree->ContainsKey("x"));
       EXPECT_FALSE(tree->ContainsKey("q"));
       // Both ways must give the very same child, not an equal copy.
       EXPECT_EQ(tree->GetPropertyTree("a/b"), tree->GetPropertyTree("a")->GetPropertyTree("b"));
       Strings children;
       for (const auto& [name, child] : tree->PropertyTrees()) children.push_back(name);
       // The key x is missing here because its value is a text and so not a tree.
       EXPECT_EQ(children, (Strings{"z", "a", "m"})) << "in insertion order";

       // A path whose first part names no child tree is warned about; a missing last part is not.
       t.log_.Clear();
       // Three lookups give one warning. In q/r the first part is unknown, which is warned about.
       // In a/q only the last part is missing, and a/q/c starts at a tree that exists, so both
       // just give null.
       EXPECT_EQ(tree->GetPropertyTree("q/r"), nullptr);
       EXPECT_EQ(tree->GetPropertyTree("a/q"), nullptr);
       EXPECT_EQ(tree->GetProperty("a/q/c"), nullptr);
       EXPECT_EQ(t.log_.Messages(Severity::Warning),
                 Strings{"Requested path q/r cannot be resolved in property tree "});
     }},
    {"JsonGivesTreesWhoseValuesKeepTheirLiteralText",
     [](CoreUtilitiesContract&) {
       const auto tree =
           Json::GetPropertyTreeFromJson(R"({"n":1.50,"b":true,"s":"text","o":{"i":-3,"e":1e3},"f":false})");
       ASSERT_NE(tree, nullptr);
       // Going through a number would turn 1.50 into 1.5 and 1e3 into 1000. Callers parse the text
       // themselves, so it has to arrive as written.
       EXPECT_EQ(tree->GetProperty("n")->Value(), "1.50");
       EXPECT_EQ(tree->GetProperty("b")->Value(), "true");
       EXPECT_EQ(tree->GetProperty("f")->Value(), "false");
       EXPECT_EQ(tree->GetProperty("s")->Value(), "text");
       EXPECT_EQ(tree->GetProperty("o/i")->Value(), "-3");
       EXPECT_EQ(tree->GetProperty("o/e")->Value(), "1e3");
       // The three texts are an object cut off after its colon, one without a colon, and one that
       // is not JSON at all.
       for (const char* malformed : {R"({"a":)", R"({"a" 1})", "not json"})
         EXPECT_ANY_THROW(Json::GetPropertyTreeFromJson(malformed)) << malformed;
       // No text at all is an empty tree, not an error.
       const auto empty = Json::GetPropertyTreeFromJson("");
       ASSERT_NE(empty, nullptr);
       EXPECT_TRUE(empty->Properties().empty() && empty->PropertyTrees().empty());
     }},
    {"NativeProxyReceivesNativeCallbacksByMethodName",
     [](CoreUtilitiesContract& t) {
       // The router gets only texts, so the type has to be registered with its method name before
       // a message can find OnReport.
       Engine::Types::Register<CallbackReceiver>("Contracts.CallbackReceiver")
           .Method("OnReport", &CallbackReceiver::OnReport);
       // The name given here is the address that messages are posted to. Asking again with the
       // same name must return the same object and not a second receiver.
       CallbackReceiver& receiver = NativeProxyUtility::GetOrAddNativeProxy<CallbackReceiver>("contract_receiver");
       EXPECT_EQ(&NativeProxyUtility::GetOrAddNativeProxy<CallbackReceiver>("contract_receiver"), &receiver);
       Engine::NativeMessageRouter::Main().Post("contract_receiver", "OnReport", "first");
       t.frames_.Run(2);
       EXPECT_EQ(t.calls_, Strings{"contract_receiver OnReport first"});

       EXPECT_TRUE(NativeProxyUtility::RemoveNativeProxy<CallbackReceiver>("contract_receiver"));
       // One frame passes so that the removal has taken effect before the next message is posted.
       t.frames_.Run(1);
       Engine::NativeMessageRouter::Main().Post("contract_receiver", "OnReport", "after removal");
       t.frames_.Run(2);
       EXPECT_EQ(t.calls_.size(), 1u) << "a removed receiver hears nothing";
       // The name is free again after the removal. The earlier reference is not used from here on,
       // since its object has been removed.
       CallbackReceiver& again = NativeProxyUtility::GetOrAddNativeProxy<CallbackReceiver>("contract_receiver");
       Engine::NativeMessageRouter::Main().Post("contract_receiver", "OnReport", "second");
       t.frames_.Run(2);
       EXPECT_EQ(t.calls_.back(), "contract_receiver OnReport second");
       EXPECT_EQ(NativeProxyUtility::GetNativeProxy<CallbackReceiver>("contract_receiver"), &again);
     }},
};

TEST_P(CoreUtilitiesContract, Operation) { GetParam().walk(*this); }

// The suite is filled from the table alone, so a new contract needs only a new row.
INSTANTIATE_TEST_SUITE_P(Operations, CoreUtilitiesContract, ::testing::ValuesIn(kCoreUtilitiesRows),
                         Halvorn::Testing::NameOfCase{});

}  // namespace
}  // namespace Tarnwick::HyperCasual::Testing
