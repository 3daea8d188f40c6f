/*
 * Stands in for the crash reporting, messaging and attribution classes by writing their calls as
 * JSON lines to a file. Each Register builds a native class whose methods append a line and, where
 * the game expects an answer, post it through the main message router. The name of the receiving
 * object is set by an earlier call, so that call has to come before those that answer. The helpers
 * at the top turn native arguments into JSON and read them without failing on missing ones.
 */
#include "publisher/desktop/DesktopRecorders.h"

#include <cstdlib>

#include "engine/native/NativeClasses.h"
#include "engine/native/NativeMessageRouter.h"
#include "framework/core/logging/Log.h"
#include "publisher/config/JsonMembers.h"
#include "publisher/desktop/StoredIdentifier.h"
#include "publisher/devid/DEVID.h"
#include "publisher/native/AttributionNative.h"
#include "publisher/native/CrashlyticsNative.h"
#include "publisher/native/InAppMessagingNative.h"
#include "publisher/native/MessagingNative.h"

namespace Tarnwick::HyperCasual::Desktop {
namespace {

// An argument as a typed JSON value.
std::string ArgumentJson(const Engine::NativeArgument& argument) {
  // JsonObjectText writes members, not bare values, so the argument is written as a member first
  // and cut out afterwards. A type outside the list becomes null.
  JsonObjectText holder;
  if (const auto* text = argument.If<std::string>())
    holder.Text("v", *text);
  else if (const auto* flag = argument.If<bool>())
    holder.Bool("v", *flag);
  else if (const auto* integer = argument.If<std::int64_t>())
    holder.Integer("v", *integer);
  else if (const auto* number = argument.If<double>())
    holder.Number("v", *number);
  else if (const auto* bundle = argument.If<Engine::NativeBundle>())
    holder.Bundle("v", *bundle);
  else
    holder.Raw("v", "null");
  const std::string done = holder.Done();
  // Skips the five characters before the value and the closing brace. For the integer 7 the text
  // {"v":7} has 7 characters, so substr(5, 1) gives 7. This relies on the writer adding no spaces.
  return done.substr(5, done.size() - 6);  // {"v":...}
}

std::string ArgumentsJson(const Engine::NativeArguments& arguments) {
  std::string json = "[";
  // A size above 1 means that something follows the opening bracket, so a comma is due; no
  // arguments at all give [].
  for (const auto& argument : arguments) json += (json.size() > 1 ? "," : "") + ArgumentJson(argument);
  return json + "]";
}

// A missing argument and one that is not a string both read as an empty text, so handlers need no
// count check.
std::string TextAt(const Engine::NativeArguments& arguments, std::size_t index) {
  const std::string* text = index < arguments.size() ? arguments[index].If<std::string>() : nullptr;
  return text ? *text : std::string();
}

// A method that records its call with its arguments.
Engine::NativeObject::Method Recorded(JsonLineFile& file, std::string method) {
  // The file is held by reference and must outlive the registered method; the name is copied.
  return [&file, method](const Engine::NativeArguments& arguments) {
    file.Append(JsonObjectText().Text("call", method).Raw("arguments", ArgumentsJson(arguments)));
    return Engine::NativeResult();
  };
}

// A static field that a write sets and a read gives.
Engine::NativeObject::Method Field(std::shared_ptr<std::string> value) {
  // Reading and writing are one method, told apart by whether an argument came. The text is shared
  // with its owner, which therefore sees each write at once. An argument that is no string sets it
  // empty.
  return [value](const Engine::NativeArguments& arguments) {
    if (!arguments.empty()) *value = TextAt(arguments, 0);
    return Engine::NativeResult(*value);
  };
}

}  // namespace

// Keeps in the record whether a value was given, without the value itself.
std::string Masked(const std::string& secret) { return secret.empty() ? "(empty)" : "(set)"; }

void DesktopCrashReports::Record(const JsonObjectText& line) {
  // Lines that come while collection is off are dropped, not held back until it is on again.
  if (collecting_.load()) file_.Append(line);
}

// The methods capture this, so the class has to be unregistered before this object goes.
void DesktopCrashReports::Register() {
  auto nativeClass = std::make_shared<Engine::NativeClass>(Bridge::CrashlyticsNative::ClassName);
  nativeClass->SetMethod("setCustomKey", [this](const Engine::NativeArguments& a) {
    // The value keeps its type, so the number 3 and the text "3" stay distinct in the file; a call
    // without a value records null.
    Record(JsonObjectText()
               .Text("kind", "key")
               .Text("key", TextAt(a, 0))
               .Raw("value", a.size() > 1 ? ArgumentJson(a[1]) : "null"));
    return Engine::NativeResult();
  });
  nativeClass->SetMethod("logMessage", [this](const Engine::NativeArguments& a) {
    Record(JsonObjectText().Text("kind", "message").Text("message", TextAt(a, 0)));
    return Engine::NativeResult();
  });
  nativeClass->SetMethod("setUserId", [this](const Engine::NativeArguments& a) {
    Record(JsonObjectText().Text("kind", "user").Text("id", TextAt(a, 0)));
    return Engine::NativeResult();
  });
  nativeClass->SetMethod("logException", [this](const Engine::NativeArguments& a) {
    Record(JsonObjectText().Text("kind", "exception").Text("type", TextAt(a, 0)).Text("message", TextAt(a, 1)));
    return Engine::NativeResult();
  });
  nativeClass->SetMethod("setCrashlyticsCollectionEnabled", [this](const Engine::NativeArguments& a) {
    // Only a true flag turns collection on; a missing argument or one of another type turns it
    // off.
    collecting_.store(!a.empty() && a[0].If<bool>() && *a[0].If<bool>());
    return Engine::NativeResult();
  });
  nativeClass->SetMethod("crashTest", [this](const Engine::NativeArguments&) {
    // Written straight to the file, past the collection switch and before the abort, so the test
    // leaves its line even with collection off.
    file_.Append(JsonObjectText().Text("kind", "crash_test"));
    Halvorn::Log::Error("Crash test: the process aborts now");
    // Ends the process without running destructors. The return below is never reached but gives
    // the lambda the result type its slot needs.
    std::abort();
    return Engine::NativeResult();
  });
  Engine::NativeClasses::Register(std::move(nativeClass));
}

void DesktopMessaging::Register() {
  using Bridge::InAppMessagingNative;
  using Bridge::MessagingNative;
  auto messaging = std::make_shared<Engine::NativeClass>(MessagingNative::ClassName);
  // fetchToken reads this same text when it is called, so the game has to write the field first.
  messaging->SetMethod(MessagingNative::CallbackObjectField, Field(callbackObject_));
  messaging->SetMethod("fetchToken", [this](const Engine::NativeArguments& a) {
    // Builds the recording method and calls it on the spot, to log the call in the same form as
    // the purely recorded ones.
    Recorded(file_, "fetchToken")(a);
    // The token goes back as a message, not as the result of the call; fetching has no failure
    // path here.
    Engine::NativeMessageRouter::Main().Post(*callbackObject_, MessagingNative::OnTokenFetchSucceeded,
                                             StoredIdentifier(PushTokenKey));
    return Engine::NativeResult();
  });
  messaging->SetMethod("clearNotifications", Recorded(file_, "clearNotifications"));
  Engine::NativeClasses::Register(std::move(messaging));

  auto inApp = std::make_shared<Engine::NativeClass>(InAppMessagingNative::ClassName);
  // In-app messaging has a callback name of its own, apart from the one for tokens.
  inApp->SetMethod(InAppMessagingNative::CallbackObjectField, Field(inAppCallbackObject_));
  // Both classes write to the same file, so the prefix tells them apart: "initialize" is recorded
  // as "inApp.initialize".
  for (const char* method :
       {"initialize", "triggerEvent", "setMessagesSuppressed", "setAutomaticDataCollectionEnabled"})
    inApp->SetMethod(method, Recorded(file_, std::string("inApp.") + method));
  Engine::NativeClasses::Register(std::move(inApp));
}

void DesktopAttribution::Register() {
  using Bridge::AttributionNative;
  auto nativeClass = std::make_shared<Engine::NativeClass>(AttributionNative::ClassName);
  nativeClass->SetMethod("initSDK", [this](const Engine::NativeArguments& a) {
    *callbackObject_ = TextAt(a, 2);
    // The callback name, taken from the third argument, is recorded in full because startSDK later
    // answers to it; the two keys before it are masked.
    file_.Append(JsonObjectText()
                     .Text("call", "initSDK")
                     .Text("devKey", Masked(TextAt(a, 0)))
                     .Text("appId", Masked(TextAt(a, 1)))
                     .Text("callbackObject", *callbackObject_));
    return Engine::NativeResult();
  });
  nativeClass->SetMethod("setCustomerUserId", [this](const Engine::NativeArguments& a) {
    file_.Append(JsonObjectText().Text("call", "setCustomerUserId").Text("id", Masked(TextAt(a, 0))));
    return Engine::NativeResult();
  });
  nativeClass->SetMethod("updateServerUninstallToken", [this](const Engine::NativeArguments& a) {
    file_.Append(JsonObjectText().Text("call", "updateServerUninstallToken").Text("token", Masked(TextAt(a, 0))));
    return Engine::NativeResult();
  });
  // These are recorded with their arguments in full. A method whose argument should be masked
  // needs a handler of its own, like the two above.
  for (const char* method :
       {"startAdRevenueReporting", "setAdditionalData", "attributeAndOpenStore", "updateConversionValue"})
    nativeClass->SetMethod(method, Recorded(file_, method));
  nativeClass->SetMethod("startSDK", [this](const Engine::NativeArguments& a) {
    Recorded(file_, "startSDK")(a);
    // The packaged setting comes first and the built-in data fill in for an empty one. The word
    // "none" ends the call with no answer, neither success nor failure.
    std::string data = DEVID::GetLocalParameter(ConversionDataSetting);
    if (data.empty()) data = DefaultConversionData;
    if (data == "none") return Engine::NativeResult();
    std::string error;
    // The parse is only a check, so that malformed data reach the game as a failure message
    // instead of as a success it cannot read.
    if (!ReadJsonObject(data, error)) {
      Halvorn::Log::ErrorFormat("The packaged setting {0} is no JSON object ({1}); the conversion data fail",
                                ConversionDataSetting, error);
      Engine::NativeMessageRouter::Main().Post(*callbackObject_, AttributionNative::OnConversionDataFail,
                                               "malformed " + std::string(ConversionDataSetting));
      return Engine::NativeResult();
    }
    // Posts the text as it was configured, not a rewritten form of the parsed object.
    Engine::NativeMessageRouter::Main().Post(*callbackObject_, AttributionNative::OnConversionDataSuccess, data);
    return Engine::NativeResult();
  });
  // Answers directly as the call's result and writes no line, so it needs nothing from this
  // object.
  nativeClass->SetMethod("getDeviceId", [](const Engine::NativeArguments&) {
    return Engine::NativeResult(StoredIdentifier(DeviceIdKey));
  });
  Engine::NativeClasses::Register(std::move(nativeClass));
}

}  // namespace Tarnwick::HyperCasual::Desktop
