/*
 * Shows the native terms-and-privacy popup as a coroutine and turns its closing into a consent
 * answer. Show installs the close listener, passes the texts and addresses to the native class and
 * then suspends on a completion source. OnPopupClosed takes the listener down and finishes that
 * source, which lets Show go on to its answer. The completion source doubles as the mark that a
 * showing is in progress, so it is set before the popup opens and cleared only after the wait.
 */
#include "framework/privacy/views/PrivacyPolicyView.h"

#include "engine/native/NativeClasses.h"
#include "framework/core/Core.h"
#include "framework/core/logging/Log.h"
#include "framework/core/native/NativeProxyUtility.h"
#include "framework/privacy/config/PrivacyPolicyViewConfigNode.h"
#include "framework/privacy/locale/SystemLocaleProvider.h"
#include "framework/privacy/views/PrivacyPolicyViewController.h"

namespace Halvorn::Privacy {
namespace {

using Native::NativeProxyUtility;

// Falls back to the text itself when there is no localization service or no entry for it, so the
// section may hold plain wording in place of a key.
std::string Localized(Localization::ILocalizationService* localization, const std::string& text) {
  if (!localization) return text;
  std::string translated;
  return localization->TryGetString(text, translated) ? translated : text;
}

}  // namespace

PrivacyPolicyView::~PrivacyPolicyView() = default;

PrivacyPolicyView::Addresses PrivacyPolicyView::ChooseAddresses(const Configuration::PrivacyPolicyViewConfigNode& node,
                                                                const std::string& languageCode) {
  Addresses addresses{node.termsOfServiceUrl, node.privacyPolicyUrl};
  for (const auto& entry : node.localizedUrls) {
    if (entry.isoLanguageCode != languageCode) continue;
    // Both addresses are replaced together, even when one in the entry is empty. With two entries
    // for "de" the first wins, and "DE" does not match "de".
    addresses = {entry.termsOfServiceUrl, entry.privacyPolicyUrl};
    break;
  }
  return addresses;
}

Task<ConsentViewResult> PrivacyPolicyView::Show(ConsentStatuses consentsStatuses) {
  if (taskCompletionSource_) co_return ConsentViewResult(std::string(BusyError));
  // Checked before any state is set, so this error leaves neither a completion source nor a proxy
  // object behind.
  if (!Engine::NativeClasses::Find(PopupClassName)) {
    Log::ErrorFormat("{0} {1}: the native class '{2}' is not registered.", "PrivacyPolicyView", "Show", PopupClassName);
    co_return ConsentViewResult(std::string(PopupMissingError));
  }

  auto completion = std::make_shared<TaskCompletionSource<bool>>();
  taskCompletionSource_ = completion;
  // The receiver and its connection are in place before the popup is requested, so a close message
  // cannot come before there is a listener.
  auto& controller = NativeProxyUtility::GetOrAddNativeProxy<PrivacyPolicyViewController>(ProxyObjectName);
  popupClosed_ = controller.PopupClosed.Connect([this] { OnPopupClosed(); });

  const auto node = Configuration::PrivacyPolicyViewConfigNode::Read(Core::Config());
  const Addresses addresses = ChooseAddresses(*node, SystemLocaleProvider::TwoLetterISOLanguageName());
  Engine::NativeClasses::CallStatic(PopupClassName, ConfigureMethod, {node->pauseHostixWhenDisplayingPopup});

  const auto localization = Core::GetService<Localization::ILocalizationService>();
  const std::string title = Localized(localization.get(), node->popupTitle);
  const std::string content = Localized(localization.get(), node->popupContent);
  const std::string termsLabel = Localized(localization.get(), node->termsOfServiceButtonLabel);
  const std::string privacyLabel = Localized(localization.get(), node->privacyPolicyButtonLabel);
  const std::string acceptLabel = Localized(localization.get(), node->acknowledgeButtonLabel);
  // The arguments are positional and all strings: both button labels, the accept label, then both
  // addresses. Swapping two of them would still compile.
  Engine::NativeClasses::CallStatic(
      PopupClassName, ShowMethod,
      {title, content, termsLabel, privacyLabel, acceptLabel, addresses.termsOfService, addresses.privacyPolicy});

  co_await completion->GetTask();
  taskCompletionSource_.reset();
  ConsentStatuses granted;
  // The incoming status is ignored: a type passed in as Unknown comes out Granted, and an empty
  // list gives an empty answer.
  for (const auto& [type, status] : consentsStatuses) granted.emplace_back(type, ConsentStatus::Granted);
  co_return ConsentViewResult(std::move(granted));
}

// The local copy keeps the source alive while the resumed Show resets the member. No member may be
// used after TrySetResult.
void PrivacyPolicyView::OnPopupClosed() {
  popupClosed_.Disconnect();
  NativeProxyUtility::RemoveNativeProxy<PrivacyPolicyViewController>(ProxyObjectName);
  // Finishing resumes the showing, which may end this view's ask and this view with it.
  if (auto completion = taskCompletionSource_) completion->TrySetResult(true);
}

}  // namespace Halvorn::Privacy
