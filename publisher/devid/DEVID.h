#pragma once
// The publisher layer's entry point. So far its configuration lookups: the packaged publisher
// configuration (the property list "Android/AndroidConfiguration" of the content folder, values as
// text) and the fetched remote values, the remote one first where both may answer. The packaged
// configuration holds the publisher's identifiers and the desktop settings ("Desktop_..."); no
// identifier has a built-in value. Main thread.

#include <optional>
#include <string>
#include <string_view>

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

  static void ResetForTests();
};

}  // namespace Tarnwick::HyperCasual
