#pragma once
// The publisher layer's entry point. So far its ad events and its configuration lookups: the
// packaged publisher configuration (the property list "Android/AndroidConfiguration" of the
// content folder, values as text) and the fetched remote values, the remote one first where both
// may answer. The packaged configuration holds the publisher's identifiers and the desktop
// settings ("Desktop_..."); no identifier has a built-in value. Main thread.

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/files/ContentFolder.h"
#include "publisher/config/PropertyListText.h"

namespace Tarnwick::HyperCasual {

class DEVID {
 public:
  static constexpr const char* ConfigurationResource = "Android/AndroidConfiguration";

  // Reads the packaged configuration anew. A missing resource, a text that is no property list or
  // a root that is no dictionary leaves no configuration (every local lookup gives ""), with one
  // error naming the resource. Lookups read it from the application's content folder when nothing
  // was loaded before.
  static void LoadConfiguration(const Engine::ContentFolder& content);
  // The configuration as given (tests); none is a missing one.
  static void SetConfiguration(std::optional<PropertyListValues> configuration);

  // The packaged value's text; "" when the layer was destroyed, there is no configuration or no
  // such key.
  static std::string GetLocalParameter(std::string_view key);
  // The fetched remote value; "" when there is none.
  static std::string GetRemoteParameter(std::string_view key);
  // The remote value when it is not empty, else the packaged one.
  static std::string GetParameter(std::string_view key);
  // The packaged "appId", or "".
  static std::string GetAppId();

  // Set when the layer's object is destroyed at the end of the application: from then on every
  // operation gives its neutral value.
  static bool WasDestroyed();
  static void MarkDestroyed();

  // The layer's ad events, re-raised from the mechanisms. A requested rewarded video ends with
  // VideoSuccessEvent, VideoCancelEvent or VideoFailEvent, a requested interstitial with
  // InterstitialCloseEvent or InterstitialFailEvent, each preceded by its display event when it
  // was displayed, and never in the frame of the request.
  static inline Engine::Event<DEVID> VideoDisplayEvent;
  static inline Engine::Event<DEVID> VideoSuccessEvent;
  static inline Engine::Event<DEVID> VideoCancelEvent;
  static inline Engine::Event<DEVID> VideoFailEvent;
  static inline Engine::Event<DEVID> VideoClickEvent;
  static inline Engine::Event<DEVID> InterstitialDisplayEvent;
  static inline Engine::Event<DEVID> InterstitialCloseEvent;
  static inline Engine::Event<DEVID> InterstitialClickEvent;
  static inline Engine::Event<DEVID> InterstitialFailEvent;
  // The ads provider is about to be created.
  static inline Engine::Event<DEVID> InitializationStartEvent;
  // A provider banner is shown, or a cross-promotion banner reports shown.
  static inline Engine::Event<DEVID> BannerDisplayEvent;
  // The application resumes after a pause.
  static inline Engine::Event<DEVID> BackFromBackgroundEvent;
  static inline Engine::Event<DEVID> FbInitComplete;
  // Never raised on this platform.
  static inline Engine::Event<DEVID> LoginInGCSuccessfullEvent;
  static inline Engine::Event<DEVID> LoginInGCFailEvent;
  static inline Engine::Event<DEVID> LoggedOutGC;

  // Also disconnects every handler of the events above.
  static void ResetForTests();
};

}  // namespace Tarnwick::HyperCasual
