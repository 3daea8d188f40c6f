/*
 * Keeps the throw switch in step with a text property. Initialize picks the property, subscribes
 * to it and sends its value through Apply, as each later change does; Report handles the
 * exceptions that the switch held back.
 */
#include "framework/core/Exceptions.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/Diagnostics.h"
#include "framework/core/json/PropertyTree.h"

namespace Halvorn {

void Exceptions::Initialize(const std::shared_ptr<PropertyTree>& diagnosticsConfig) {
  subscription_.Disconnect();
  PropertyTree::PropertyPtr property =
      diagnosticsConfig ? diagnosticsConfig->GetProperty(throwExceptionsPropertyPath) : nullptr;
  if (!property) property = std::make_shared<SmartProperty<std::string>>("true");
  // Shared ownership keeps the standalone fallback property alive after this call.
  throwExceptionsProperty_ = property;
  subscription_ = property->ValueChanged.Connect([](const std::string& value) { Apply(value); });
  // The subscription reports only later changes, so the present value is applied by hand.
  Apply(property->Value());
}

void Exceptions::Deinitialize() {
  subscription_.Disconnect();
  throwExceptionsProperty_.reset();
}

void Exceptions::ResetForTests() {
  Deinitialize();
  SetThrowExceptions(false);
  WouldThrow.DisconnectAll();
}

void Exceptions::Apply(const std::string& value) {
  // "TRUE" becomes "true" and switches throwing on; "1" or "yes" switches it off.
  std::string lower = value;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  SetThrowExceptions(lower == "true");
}

void Exceptions::Report(const std::exception& exception) {
  if (!WouldThrow.Empty()) WouldThrow.Raise(exception);
  Engine::Diagnostics::Error(std::string("Exception has not been thrown! ") + exception.what());
}

}  // namespace Halvorn
