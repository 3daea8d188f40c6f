/*
 * Lets a parameter component write its own value into a data property. The component's registered
 * method passes the component to DataCommands, which hands it to the Assign template, and that
 * sets the property through the running data service. RegisterTypes makes the components and their
 * methods known by name.
 */
#include "framework/data/commands/DataCommands.h"

#include "engine/scene/SceneTypes.h"
#include "framework/core/Core.h"
#include "framework/core/logging/Log.h"
#include "framework/core/services/IDataService.h"
#include "framework/data/property/Properties.h"

namespace Halvorn::Data {
namespace {

// T is deduced from the SetPropertyParam base of the argument, so a SetStringPropertyParam selects
// std::string and a SetBoolPropertyParam selects bool without naming the type.
template <class T>
void Assign(const SetPropertyParam<T>& parameters) {
  const auto& data = Core::Data();
  if (!data) {
    Log::ErrorFormat("Cannot set property '{0}': the data service is not running.", parameters.propertyKey);
    return;
  }
  data->GetProperty<T>(parameters.propertyKey)->SetValue(parameters.propertyValue);
}

template <class T>
void RegisterParam() {
  // Every instantiation registers under the same name; the generic argument is what tells the
  // string form from the bool form.
  Engine::RegisterComponent<SetPropertyParam<T>>("Halvorn.Data.SetPropertyParam`1")
      .template GenericArguments<T>()
      .template Base<EventParameterComponent>()
      .Field("propertyKey", &SetPropertyParam<T>::propertyKey)
      .Field("propertyValue", &SetPropertyParam<T>::propertyValue);
}

}  // namespace

void SetStringPropertyParam::SetStringProperty() { DataCommands::SetStringProperty(*this); }
void SetBoolPropertyParam::SetBoolProperty() { DataCommands::SetBoolProperty(*this); }

void DataCommands::SetStringProperty(const SetStringPropertyParam& parameters) { Assign(parameters); }
void DataCommands::SetBoolProperty(const SetBoolPropertyParam& parameters) { Assign(parameters); }

void DataCommands::RegisterTypes() {
  // The generic bases come first because the two components below name them as Base, and the key
  // and value fields are registered only there.
  RegisterParam<std::string>();
  RegisterParam<bool>();
  Engine::RegisterComponent<SetStringPropertyParam>("Halvorn.Data.SetStringPropertyParam")
      .Base<SetPropertyParam<std::string>>()
      .Method("SetStringProperty", &SetStringPropertyParam::SetStringProperty);
  Engine::RegisterComponent<SetBoolPropertyParam>("Halvorn.Data.SetBoolPropertyParam")
      .Base<SetPropertyParam<bool>>()
      .Method("SetBoolProperty", &SetBoolPropertyParam::SetBoolProperty);
}

}  // namespace Halvorn::Data
