#pragma once
// The framework headless and not yet started, set to start the publisher layer's three Firebase
// services over scripted device utilities and in-app messaging. Cloud messaging is each test's own
// scripted class, since its push token decides the start. The framework is reset when this dies;
// a member of a publisher test fixture.

#include <optional>

#include "engine/core/TypeRegistry.h"
#include "framework/core/Core.h"
#include "framework/core/Exceptions.h"
#include "framework/core/reflection/ReflectionUtility.h"
#include "framework/core/services/ServiceTypes.h"
#include "publisher/PublisherTypes.h"
#include "publisher/native/InAppMessagingNative.h"
#include "tests/support/ConfigFromJson.h"
#include "tests/support/ScriptedPublisherNatives.h"

namespace Tarnwick::HyperCasual::Testing {

class HeadlessFirebaseServices {
 public:
  HeadlessFirebaseServices() {
    Engine::Types::ResetForTests();
    Halvorn::Utility::ReflectionUtility::ResetForTests();
    Halvorn::RegisterServiceTypes();
    RegisterPublisherTypes();
    ::Core::ResetForTests();
    ::Core::SetConfigLoader([] {
      return Halvorn::Testing::ConfigFromJson(
          R"({"diagnostics":{"throwExceptions":false},"servicesFacade":{"initializeCoreAutomatically":false}})");
    });
    inAppMessaging.Answer("initialize");
    inAppMessaging.Answer(Bridge::InAppMessagingNative::CallbackObjectField);
    for (const char* method : {"setAutomaticDataCollectionEnabled", "setMessagesSuppressed", "triggerEvent"})
      inAppMessaging.Answer(method);
  }
  ~HeadlessFirebaseServices() {
    ::Core::ResetForTests();
    Halvorn::Exceptions::ResetForTests();
  }
  HeadlessFirebaseServices(const HeadlessFirebaseServices&) = delete;
  HeadlessFirebaseServices& operator=(const HeadlessFirebaseServices&) = delete;

  // Starts the framework; `result` gets its outcome when the start ends.
  static void Start(std::optional<bool>& result) {
    ::Core::Initialize([&result](bool succeeded) { result = succeeded; });
  }

  Halvorn::Testing::ScriptedDeviceUtilities utilities{false, "DEU"};
  Halvorn::Testing::ScriptedNativeClass inAppMessaging{Bridge::InAppMessagingNative::ClassName};
};

}  // namespace Tarnwick::HyperCasual::Testing
