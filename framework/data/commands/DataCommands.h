#pragma once
// Commands that content binds to: each assigns a parameter component's `propertyValue` to the data
// property `propertyKey` of the default container (created with the type's default when new).
// Event bindings reach registered methods of components only, so each parameter component carries
// its command as a method. Main thread only.

#include <string>

#include "framework/core/hostix/EventParameterComponent.h"

namespace Halvorn::Data {

template <class T>
class SetPropertyParam : public EventParameterComponent {
 public:
  std::string propertyKey;
  T propertyValue{};
};

class SetStringPropertyParam : public SetPropertyParam<std::string> {
 public:
  // DataCommands::SetStringProperty(*this).
  void SetStringProperty();
};

class SetBoolPropertyParam : public SetPropertyParam<bool> {
 public:
  // DataCommands::SetBoolProperty(*this).
  void SetBoolProperty();
};

class DataCommands {
 public:
  // Without a running data service nothing is assigned, and the error says so.
  static void SetStringProperty(const SetStringPropertyParam& parameters);
  static void SetBoolProperty(const SetBoolPropertyParam& parameters);

  static void RegisterTypes();
};

}  // namespace Halvorn::Data
