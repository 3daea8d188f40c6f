/*
 * Takes the place of the Facebook SDK by recording the calls made to it as JSON lines. Init
 * records its line at once and posts the completion to the frame wait, which marks the SDK as
 * started, records that and then runs the caller's handler.
 */
#include "publisher/desktop/DesktopFacebook.h"

#include <exception>
#include <utility>

#include "framework/core/logging/Log.h"
#include "publisher/desktop/DesktopRecorders.h"

namespace Tarnwick::HyperCasual::Desktop {

void DesktopFacebook::Init(const std::string& appId, const std::string& locale, std::function<void()> onInitComplete) {
  file_.Append(JsonObjectText().Text("call", "init").Text("appId", Masked(appId)).Text("locale", locale));
  frameWait_.Post([this, onInitComplete = std::move(onInitComplete)] {
    // Set before the handler runs, so that a handler asking IsInitialized gets true.
    initialized_ = true;
    file_.Append(JsonObjectText().Text("call", "initComplete"));
    if (!onInitComplete) return;
    // What the handler throws is logged here and does not reach the frame wait that runs it.
    try {
      onInitComplete();
    } catch (const std::exception& e) {
      Halvorn::Log::ErrorFormat("The Facebook SDK's start-complete handler failed: {0}", e.what());
    } catch (...) {
      Halvorn::Log::Error("The Facebook SDK's start-complete handler failed");
    }
  });
}

void DesktopFacebook::SetDataProcessingOptions(const std::vector<std::string>& options) {
  file_.Append(JsonObjectText().Text("call", "setDataProcessingOptions").Texts("options", options));
}

void DesktopFacebook::SetAdvertiserTrackingEnabled(bool enabled) {
  file_.Append(JsonObjectText().Text("call", "setAdvertiserTrackingEnabled").Bool("enabled", enabled));
}

}  // namespace Tarnwick::HyperCasual::Desktop
