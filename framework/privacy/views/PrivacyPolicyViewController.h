#pragma once
// The receiver of the privacy popup's close message: the native popup sends "NativePopupClosed"
// (with any text, which is not used) to the proxy object named by PrivacyPolicyView.

#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace Halvorn::Privacy {

class PrivacyPolicyViewController final : public Engine::Component {
 public:
  Engine::Event<PrivacyPolicyViewController> PopupClosed;
  void NativePopupClosed(const std::string&) { PopupClosed.Raise(); }
};

}  // namespace Halvorn::Privacy
