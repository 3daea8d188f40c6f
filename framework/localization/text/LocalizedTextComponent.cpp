/*
 * Ties a text to three sources of change: its own ValueUpdated event, the service's language
 * callbacks and framework restarts. Register and Unregister leave registered_ alone; it changes in
 * the observer callbacks.
 */
#include "framework/localization/text/LocalizedTextComponent.h"

#include "framework/core/Core.h"
#include "framework/core/logging/Log.h"

namespace Halvorn::Localization {

void LocalizedTextComponent::Start() {
  Initialize();
  localizedText.MarkDirty();
  TextUpdated();
}

void LocalizedTextComponent::OnDestroy() { Deinitialize(); }

void LocalizedTextComponent::Initialize() {
  // Prevents a second handler when Initialize runs again.
  valueUpdated_.Disconnect();
  valueUpdated_ = localizedText.ValueUpdated.Connect([this] { TextUpdated(); });
  Register();
  restarted_ = Core::InitializationSucceeded.Connect([this] {
    Register();
    Refresh();
  });
  Refresh();
}

void LocalizedTextComponent::Deinitialize() {
  restarted_.Disconnect();
  Unregister();
  valueUpdated_.Disconnect();
}

void LocalizedTextComponent::Register() {
  const auto& service = Core::Localization();
  if (!service) return;
  // After a restart the old service has let every observer go; this is the new one.
  if (registered_ && service_.lock() == service) return;
  // Has to come before service_ is replaced, because Unregister finds the old service through it.
  if (registered_) Unregister();
  service_ = service;
  service->RegisterILanguageChangeObserver(this);
}

void LocalizedTextComponent::Unregister() {
  const auto service = service_.lock();
  if (!service || !registered_) return;
  service->UnregisterILanguageChangeObserver(this);
}

// The direct call covers a text in a batch edit, where MarkDirty computes nothing and so raises no
// ValueUpdated.
void LocalizedTextComponent::Refresh() {
  localizedText.MarkDirty();
  TextUpdated();
}

namespace Internal {

// The old key is restored before the base class shows the text. Emptiness is judged by the entry's
// value, not its key; a restored key is cleared so that it is applied once.
void LocalizedTextSetter::Initialize() {
  if (!localizedStringKey.empty()) {
    const std::string current = localizedText.localizedEntry ? localizedText.localizedEntry->Value() : std::string();
    if (current.empty()) {
      localizedText = LocalizedText(localizedStringKey);
      localizedStringKey.clear();
    } else {
      Log::ErrorFormat(
          "LocalizedTextSetter contains legacy localization key ({0}), but it cannot be restored to already filled "
          "localizedText ({1}).",
          localizedStringKey, localizedText.localizedEntry->localizedStringKey);
    }
  }
  LocalizedTextComponent::Initialize();
}

void LocalizedTextSetter::TextUpdated() { TextChanged.Raise(localizedText.Value()); }

}  // namespace Internal

}  // namespace Halvorn::Localization
