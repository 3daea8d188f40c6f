#include "app/launch/WindowPrivacyPopup.h"

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "app/launch/PrivacyPopupCalls.h"
#include "app/launch/PrivacyPopupCanvas.h"
#include "engine/loop/Application.h"
#include "engine/native/NativeClasses.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/StandaloneInputModule.h"
#include "framework/privacy/views/PrivacyPolicyView.h"

namespace App {

using Halvorn::Privacy::PrivacyPolicyView;

struct WindowPrivacyPopup::State : std::enable_shared_from_this<WindowPrivacyPopup::State> {
  State(std::ostream& out, bool acceptConsent) : out(out), acceptConsent(acceptConsent) {}

  void Show(const PrivacyPopupTexts& texts);
  void Accept();
  void Close();

  std::ostream& out;
  const bool acceptConsent;
  bool pauseWhileShown = true;
  Engine::Handle<Engine::GameObject> shown;
  std::optional<float> pausedTimeScale;
};

void WindowPrivacyPopup::State::Show(const PrivacyPopupTexts& texts) {
  if (acceptConsent) {
    out << "velmora: privacy popup \"" << texts.title
        << "\" accepted (--accept-consent); accepting gives: " << GrantedConsentNames() << "\n"
        << std::flush;
    SendPopupAccepted();
    return;
  }
  // One dialog at a time: a new showing takes the place of an open one.
  Close();
  const PrivacyPopupCanvas popup = PrivacyPopupCanvas::Build(texts);
  shown = popup.root;
  // Clicks need an event system; the framework's input service usually made one already.
  if (!Engine::EventSystem::Current()) {
    popup.root->AddComponent<Engine::EventSystem>();
    popup.root->AddComponent<Engine::StandaloneInputModule>();
  }
  // A refused or unopened address is reported by the opener itself.
  for (const auto& [button, url] : {std::pair{popup.terms, texts.termsUrl}, {popup.privacy, texts.privacyUrl}})
    button->onClick.Connect([url = url] { Engine::Application::OpenUrl(url); });
  // The dialog's objects may outlive this state by a frame: their clicks hold it weakly.
  popup.accept->onClick.Connect([weak = weak_from_this()] {
    if (auto state = weak.lock()) state->Accept();
  });
  if (pauseWhileShown && !pausedTimeScale) {
    pausedTimeScale = Engine::Time::TimeScale();
    Engine::Time::SetTimeScale(0);
  }
  out << "velmora: privacy popup \"" << texts.title
      << "\" shown in the window; accepting gives: " << GrantedConsentNames() << "\n"
      << std::flush;
}

void WindowPrivacyPopup::State::Accept() {
  if (!shown) return;  // a second click in the frame of the first
  Close();
  out << "velmora: privacy popup accepted\n" << std::flush;
  SendPopupAccepted();
}

void WindowPrivacyPopup::State::Close() {
  if (Engine::GameObject* root = shown.Get()) Engine::Object::Destroy(root);
  shown.Reset();
  if (pausedTimeScale) Engine::Time::SetTimeScale(*std::exchange(pausedTimeScale, std::nullopt));
}

WindowPrivacyPopup::WindowPrivacyPopup(std::ostream& out, bool acceptConsent)
    : state_(std::make_shared<State>(out, acceptConsent)) {
  auto popup = std::make_shared<Engine::NativeClass>(PrivacyPolicyView::PopupClassName);
  // The class may outlive this guard in a caller's hands: its methods hold the state weakly.
  const std::weak_ptr<State> weak = state_;
  popup->SetMethod(PrivacyPolicyView::ConfigureMethod, [weak](const Engine::NativeArguments& arguments) {
    const bool* pause = arguments.empty() ? nullptr : arguments[0].If<bool>();
    if (auto state = weak.lock()) state->pauseWhileShown = pause ? *pause : true;
    return Engine::NativeResult();
  });
  popup->SetMethod(PrivacyPolicyView::ShowMethod, [weak](const Engine::NativeArguments& arguments) {
    if (auto state = weak.lock()) state->Show(PrivacyPopupTexts::FromArguments(arguments));
    return Engine::NativeResult();
  });
  Engine::NativeClasses::Register(std::move(popup));
}

WindowPrivacyPopup::~WindowPrivacyPopup() {
  Engine::NativeClasses::Unregister(PrivacyPolicyView::PopupClassName);
  state_->Close();
}

}  // namespace App
