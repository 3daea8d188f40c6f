/*
 * Each fake registers its replies in its constructor, keyed by the method names the publisher
 * layer calls. Replies that come as messages go through one shared LaterPosts, which holds them in
 * a queue and counts the frames down; the rest are returned from the call itself. The handlers
 * keep a reference to that LaterPosts, so a test must create it first and keep it alive as long as
 * the fakes can be called. Fakes with a Script read it at call time, so a test can change the
 * answers between calls.
 */
#pragma once
// Scripted fakes of the native classes the publisher layer calls. Each records its calls (see
// ScriptedNativeClass) and answers by posting messages to the router, as native code does, a
// chosen number of frames after the call (0: posted within the call, delivered at the next
// frame's pump). A test drives frames through its scene loop; the fakes count them through a
// component of their own.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/native/NativeMessageRouter.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "publisher/native/AnalyticsNative.h"
#include "publisher/native/AttributionNative.h"
#include "publisher/native/CurrentActivityNative.h"
#include "publisher/native/DeviceUtilitiesNative.h"
#include "publisher/native/MessagingNative.h"
#include "publisher/native/RemoteConfigNative.h"
#include "tests/support/ScriptedNativeClass.h"

namespace Halvorn::Testing {

// Messages posted a number of frames from now.
class LaterPosts {
 public:
  // The scene owns the game object and its component; this class only keeps a reference. The
  // destructor writes through that reference, so the component must still exist when this object
  // dies.
  LaterPosts() : ticker_(Engine::GameObject::Create("ScriptedNativeFrames").AddComponent<Ticker>()) {
    ticker_.posts = this;
  }
  // The component can go on receiving frames after this object is gone. Clearing its pointer turns
  // those updates into no-ops instead of calls on a dead object.
  ~LaterPosts() { ticker_.posts = nullptr; }
  // The component points back at this one object, so a copy would never be ticked and its
  // destructor would cut off the original.
  LaterPosts(const LaterPosts&) = delete;
  LaterPosts& operator=(const LaterPosts&) = delete;

  void Post(int frames, std::string receiver, std::string method, std::string argument = {}) {
    pending_.push_back({frames, std::move(receiver), std::move(method), std::move(argument)});
    // Tick flushes after each countdown, so everything already waiting has at least one frame
    // left, and this call sends just the new message.
    if (frames <= 0) Due();
  }

 private:
  struct Pending {
    int frames;
    std::string receiver;
    std::string method;
    std::string argument;
  };
  class Ticker final : public Engine::Component {
   public:
    // The pointer is null between AddComponent and the constructor body, and again after the
    // owner's destruction.
    void Update() override {
      if (posts) posts->Tick();
    }
    LaterPosts* posts = nullptr;
  };
  void Tick() {
    // The whole queue is counted down before anything is sent. A message posted with 2 drops to 1
    // on the first tick and stays, then reaches 0 on the second and goes out.
    for (auto& p : pending_) --p.frames;
    Due();
  }
  // Sends what has run out and keeps the rest. Both groups hold their posting order, so two
  // messages due in the same frame reach the router in the order they were posted.
  void Due() {
    std::vector<Pending> keep;
    for (auto& p : pending_) {
      if (p.frames <= 0)
        Engine::NativeMessageRouter::Main().Post(p.receiver, p.method, p.argument);
      else
        keep.push_back(std::move(p));
    }
    // The kept entries were moved out of the old vector, so it has to be replaced as a whole.
    pending_ = std::move(keep);
  }

  Ticker& ticker_;
  std::vector<Pending> pending_;
};

// The analytics class: getAppInstanceId answers `appInstanceId` after `answerFrames`.
class ScriptedAnalytics : public ScriptedNativeClass {
 public:
  explicit ScriptedAnalytics(LaterPosts& posts, std::string appInstanceId = "instance-1", int answerFrames = 1)
      : ScriptedNativeClass(Tarnwick::HyperCasual::Bridge::AnalyticsNative::ClassName) {
    using Bridge = Tarnwick::HyperCasual::Bridge::AnalyticsNative;
    for (const char* method : {"logEvent", "setConsent", "setUserProperty"}) Answer(method);
    // The call itself returns an empty result; the id travels only in the message. The id and the
    // frame count are copied into the handler and stay fixed for the life of the fake.
    Answer("getAppInstanceId", [&posts, appInstanceId, answerFrames](const Engine::NativeArguments&) {
      posts.Post(answerFrames, Bridge::ReceiverObject, Bridge::AppInstanceIdReceived, appInstanceId);
      return Engine::NativeResult();
    });
  }
  // The logged events as "name" or "name{key=value,...}".
  std::vector<std::string> Events() const {
    std::vector<std::string> events;
    for (const auto& call : Calls()) {
      if (call.method != "logEvent") continue;
      // `values` holds the typed arguments and `arguments` their readable text. The name is taken
      // from the typed one, so a first argument that isn't a string shows as "?". A logEvent
      // without arguments makes at(0) throw.
      std::string text = call.values.at(0).If<std::string>() ? *call.values.at(0).If<std::string>() : "?";
      // The parameters' text follows the name with no separator: "level" and "{n=3}" become
      // "level{n=3}".
      if (call.arguments.size() > 1) text += call.arguments[1];
      events.push_back(text);
    }
    return events;
  }
};

// The remote-configuration class. Its instance answers initialize and fetch as scripted, and
// lists `values` after a fetch.
class ScriptedRemoteConfig : public ScriptedNativeClass {
 public:
  struct Script {
    bool initializeSucceeds = true;
    bool fetchSucceeds = true;
    // One delay serves both initialize and fetch.
    int answerFrames = 1;
    std::vector<std::pair<std::string, std::string>> values = {};
    // Makes reading the last item throw, while the list still reports its full size.
    bool listFails = false;
  };

  ScriptedRemoteConfig(LaterPosts& posts, Script script)
      : ScriptedNativeClass(Tarnwick::HyperCasual::Bridge::RemoteConfigNative::ClassName),
        script_(std::make_shared<Script>(std::move(script))),
        instance_(std::make_shared<Engine::NativeObject>("NativeFirebaseRemoteConfigInstance")) {
    using Bridge = Tarnwick::HyperCasual::Bridge::RemoteConfigNative;
    // The handler holds its own share of the instance rather than going through `this`.
    auto instance = instance_;
    Answer("getInstance", [instance](const Engine::NativeArguments&) { return Engine::NativeResult(instance); });
    auto script_state = script_;
    // The outcome and delay are read when the call arrives. Changing the script afterwards affects
    // the next call, not a message already queued.
    instance_->SetMethod("initialize", [this, &posts, script_state](const Engine::NativeArguments&) {
      calls_.push_back("initialize");
      posts.Post(script_state->answerFrames, Bridge::ReceiverObject,
                 script_state->initializeSucceeds ? Bridge::OnInitializeSucceeded : Bridge::OnInitializeFailed);
      return Engine::NativeResult();
    });
    instance_->SetMethod("fetch", [this, &posts, script_state](const Engine::NativeArguments&) {
      calls_.push_back("fetch");
      posts.Post(script_state->answerFrames, Bridge::ReceiverObject,
                 script_state->fetchSucceeds ? Bridge::OnFetchSucceeded : Bridge::OnFetchFailed);
      return Engine::NativeResult();
    });
    // Every call builds a new list from a snapshot of the script, so a list already handed out
    // keeps its values when the test edits the script. This call isn't added to InstanceCalls().
    instance_->SetMethod("getRemoteConfigs", [script_state](const Engine::NativeArguments&) {
      auto list = std::make_shared<Engine::NativeObject>("java.util.List");
      const auto values = script_state->values;
      const bool fails = script_state->listFails;
      list->SetMethod("size", [values](const Engine::NativeArguments&) {
        return Engine::NativeResult(static_cast<std::int64_t>(values.size()));
      });
      list->SetMethod("get", [values, fails](const Engine::NativeArguments& a) -> Engine::NativeResult {
        const auto index = static_cast<std::size_t>(*a.at(0).If<std::int64_t>());
        // With three values, indexes 0 and 1 answer and index 2 throws, so the caller meets the
        // failure after reading part of the list. With no values this condition is never met.
        if (fails && index + 1 == values.size()) throw std::runtime_error("item unreadable");
        auto item = std::make_shared<Engine::NativeObject>("RemoteConfigItem");
        const auto [key, value] = values.at(index);
        item->SetMethod("key", [key](const Engine::NativeArguments&) { return Engine::NativeResult(key); });
        item->SetMethod("value", [value](const Engine::NativeArguments&) { return Engine::NativeResult(value); });
        return Engine::NativeResult(item);
      });
      return Engine::NativeResult(list);
    });
  }
  // Shared with the handlers, so edits made here take effect on the next call.
  Script& Scripted() { return *script_; }
  // "initialize" and "fetch", in call order.
  const std::vector<std::string>& InstanceCalls() const { return calls_; }

 private:
  std::shared_ptr<Script> script_;
  std::shared_ptr<Engine::NativeObject> instance_;
  std::vector<std::string> calls_;
};

// The cloud-messaging class: fetchToken answers with `token`, or a failure when none, after
// `answerFrames`, to the object its static field names.
class ScriptedMessaging : public ScriptedNativeClass {
 public:
  ScriptedMessaging(LaterPosts& posts, std::optional<std::string> token, int answerFrames = 1)
      : ScriptedNativeClass(Tarnwick::HyperCasual::Bridge::MessagingNative::ClassName) {
    using Bridge = Tarnwick::HyperCasual::Bridge::MessagingNative;
    // One handler serves both writing and reading the field: a string argument is stored first,
    // and the current name is returned either way.
    Answer(Bridge::CallbackObjectField, [this](const Engine::NativeArguments& a) {
      if (!a.empty() && a[0].If<std::string>()) callbackObject_ = *a[0].If<std::string>();
      return Engine::NativeResult(callbackObject_);
    });
    // The receiver's name is copied into the queued message at this moment, so the field must be
    // set before fetchToken; setting it later doesn't redirect an answer under way.
    Answer("fetchToken", [this, &posts, token, answerFrames](const Engine::NativeArguments&) {
      // Tests for presence, not content: an empty token still counts as a success.
      if (token)
        posts.Post(answerFrames, callbackObject_, Bridge::OnTokenFetchSucceeded, *token);
      else
        posts.Post(answerFrames, callbackObject_, Bridge::OnTokenFetchFailed, "no token");
      return Engine::NativeResult();
    });
    Answer("clearNotifications");
  }
  const std::string& CallbackObject() const { return callbackObject_; }

 private:
  std::string callbackObject_;
};

// The attribution class: records every call; startSDK sends `conversionData` (none: nothing, as
// a silent SDK) as conversion data to the object initSDK named, after `answerFrames`.
class ScriptedAttribution : public ScriptedNativeClass {
 public:
  explicit ScriptedAttribution(LaterPosts& posts, std::optional<std::string> conversionData = std::nullopt,
                               int answerFrames = 1)
      : ScriptedNativeClass(Tarnwick::HyperCasual::Bridge::AttributionNative::ClassName) {
    using Bridge = Tarnwick::HyperCasual::Bridge::AttributionNative;
    for (const char* method : {"setCustomerUserId", "setAdditionalData", "startAdRevenueReporting",
                               "attributeAndOpenStore", "updateServerUninstallToken", "updateConversionValue"})
      Answer(method);
    Answer("getDeviceId", Engine::NativeResult(std::string("attribution-device-1")));
    Answer("initSDK", [this](const Engine::NativeArguments& a) {
      // The receiver is the third argument. A shorter call, or one whose third argument isn't a
      // string, leaves the earlier name in place.
      if (a.size() > 2 && a[2].If<std::string>()) callbackObject_ = *a[2].If<std::string>();
      return Engine::NativeResult();
    });
    // initSDK has to come first, since the name it stored is read here and goes with the message.
    Answer("startSDK", [this, &posts, conversionData, answerFrames](const Engine::NativeArguments&) {
      if (conversionData) posts.Post(answerFrames, callbackObject_, Bridge::OnConversionDataSuccess, *conversionData);
      return Engine::NativeResult();
    });
  }
  // The calls of one method, each as its readable arguments joined by ", ".
  std::vector<std::string> CallsOf(const std::string& method) const {
    std::vector<std::string> found;
    for (const auto& call : Calls()) {
      if (call.method != method) continue;
      std::string text;
      // Arguments "a" and "b" give "a, b". A call without arguments still adds an empty string, so
      // the result's size is the number of calls.
      for (const auto& argument : call.arguments) text += (text.empty() ? "" : ", ") + argument;
      found.push_back(text);
    }
    return found;
  }
  const std::string& CallbackObject() const { return callbackObject_; }

 private:
  std::string callbackObject_;
};

// The device utilities: IsHmsOnly and getISOCountry answer as given; an absent answer is a
// method that throws, as a failing native call does.
class ScriptedDeviceUtilities : public ScriptedNativeClass {
 public:
  ScriptedDeviceUtilities(std::optional<bool> hmsOnly, std::optional<std::string> country)
      : ScriptedNativeClass(Tarnwick::HyperCasual::Bridge::DeviceUtilitiesNative::ClassName),
        instance_(std::make_shared<Engine::NativeObject>("DeviceUtilitiesInstance")) {
    auto instance = instance_;
    Answer("instance", [instance](const Engine::NativeArguments&) { return Engine::NativeResult(instance); });
    instance_->SetMethod("IsHmsOnly", [this, hmsOnly](const Engine::NativeArguments&) -> Engine::NativeResult {
      // Counted before the possible throw, so failed questions are included; a test can tell from
      // it whether an answer was asked for again.
      ++hmsQuestions;
      if (!hmsOnly) throw std::runtime_error("no answer");
      return *hmsOnly;
    });
    instance_->SetMethod("getISOCountry", [country](const Engine::NativeArguments&) -> Engine::NativeResult {
      if (!country) throw std::runtime_error("no answer");
      return *country;
    });
  }
  int hmsQuestions = 0;

 private:
  std::shared_ptr<Engine::NativeObject> instance_;
};

// The current activity: display metrics (none: unreadable), launchable packages, intent extras.
class ScriptedCurrentActivity : public ScriptedNativeClass {
 public:
  struct Script {
    std::optional<Tarnwick::HyperCasual::Bridge::DisplayMetrics> metrics;
    std::vector<std::string> packages;
    // Absent means there is no bundle at all, while an empty list gives a bundle of size 0.
    std::optional<std::vector<std::pair<std::string, std::string>>> extras;
  };

  explicit ScriptedCurrentActivity(Script script)
      : ScriptedNativeClass(Tarnwick::HyperCasual::Bridge::CurrentActivityNative::ClassName),
        script_(std::make_shared<Script>(std::move(script))) {
    auto s = script_;
    Answer("getDisplayMetrics", [s](const Engine::NativeArguments&) -> Engine::NativeResult {
      // Absent metrics come back as an empty result, not as an exception.
      if (!s->metrics) return {};
      auto object = std::make_shared<Engine::NativeObject>("android.util.DisplayMetrics");
      const auto m = *s->metrics;
      object->SetMethod("xdpi", [m](const Engine::NativeArguments&) { return Engine::NativeResult(m.xdpi); });
      object->SetMethod("ydpi", [m](const Engine::NativeArguments&) { return Engine::NativeResult(m.ydpi); });
      object->SetMethod("widthPixels",
                        [m](const Engine::NativeArguments&) { return Engine::NativeResult(m.widthPixels); });
      object->SetMethod("heightPixels",
                        [m](const Engine::NativeArguments&) { return Engine::NativeResult(m.heightPixels); });
      return Engine::NativeResult(object);
    });
    // Only a listed package yields an intent, and that object has no scripted methods: its
    // presence is the whole answer. An unlisted name, or a missing or non-string argument, gives
    // an empty result.
    Answer("getLaunchIntentForPackage", [s](const Engine::NativeArguments& a) -> Engine::NativeResult {
      const std::string* name = a.empty() ? nullptr : a[0].If<std::string>();
      for (const auto& package : s->packages)
        if (name && *name == package) return std::make_shared<Engine::NativeObject>("android.content.Intent");
      return {};
    });
    Answer("getIntentExtras", [s](const Engine::NativeArguments&) -> Engine::NativeResult {
      if (!s->extras) return {};
      auto object = std::make_shared<Engine::NativeObject>("android.os.Bundle");
      const auto extras = *s->extras;
      object->SetMethod("size", [extras](const Engine::NativeArguments&) {
        return Engine::NativeResult(static_cast<std::int64_t>(extras.size()));
      });
      // An index past the end throws, through at().
      object->SetMethod("keyAt", [extras](const Engine::NativeArguments& a) {
        return Engine::NativeResult(extras.at(static_cast<std::size_t>(*a.at(0).If<std::int64_t>())).first);
      });
      // With duplicate keys the first one wins; an unknown key gives an empty result.
      object->SetMethod("getString", [extras](const Engine::NativeArguments& a) {
        for (const auto& [key, value] : extras)
          if (key == *a.at(0).If<std::string>()) return Engine::NativeResult(value);
        return Engine::NativeResult();
      });
      return Engine::NativeResult(object);
    });
  }
  Script& Scripted() { return *script_; }

 private:
  std::shared_ptr<Script> script_;
};

}  // namespace Halvorn::Testing
