/*
 * Fills the type registry with the names by which configuration refers to the data classes.
 * RegisterDataTypes is the entry point and runs the parts in sequence, while two helpers cover
 * formatters and providers. Inside the helpers an interface or base is registered before the types
 * that name it. These links matter later: DataContainer::SetupProvider finds a type by its
 * configured name and accepts it only when it is assignable to the wanted interface.
 */
#include "framework/data/DataTypes.h"

#include "engine/core/TypeRegistry.h"
#include "framework/core/config/ConfigTypes.h"
#include "framework/data/commands/DataCommands.h"
#include "framework/data/config/DataConfigNode.h"
#include "framework/data/controller/ISmartPropertyConverter.h"
#include "framework/data/formatters/DictionaryProviderFormatter.h"
#include "framework/data/formatters/StringContainerToDictionaryProviderFormatter.h"
#include "framework/data/property/PropertyValueKind.h"
#include "framework/data/providers/PreferencesDataProvider.h"
#include "framework/data/serialization/PropertyDataJson.h"
#include "framework/data/service/DataService.h"

namespace Halvorn::Data {
namespace {

void RegisterFormatters() {
  using Engine::Types;
  Types::RegisterInterface<IFormatter>("Halvorn.Data.IFormatter");
  Types::RegisterInterface<IDictionaryProviderFormatter>("Halvorn.Data.IDictionaryProviderFormatter")
      .Implements<IFormatter>();
  Types::RegisterInterface<IDictionaryContainerFormatter>("Halvorn.Data.IDictionaryContainerFormatter");
  Types::RegisterInterface<IStringContainerFormatter>("Halvorn.Data.IStringContainerFormatter");
  Types::Register<DictionaryProviderFormatter>("Halvorn.Data.DictionaryProviderFormatter")
      .Implements<IDictionaryProviderFormatter>();
  // The two container formatter interfaces are registered without a link to IFormatter, so this
  // type and the next are assignable to it through DictionaryProviderFormatter. Without that base
  // SetupProvider would reject them.
  Types::Register<DictionaryContainerFormatter>("Halvorn.Data.DictionaryContainerFormatter")
      .Base<DictionaryProviderFormatter>()
      .Implements<IDictionaryContainerFormatter>();
  Types::Register<StringContainerToDictionaryProviderFormatter>(
      "Halvorn.Data.StringContainerToDictionaryProviderFormatter")
      .Base<DictionaryProviderFormatter>()
      .Implements<IStringContainerFormatter>();
}

void RegisterProviders() {
  using Engine::Types;
  Types::RegisterInterface<IDataProvider>("Halvorn.Data.IDataProvider");
  Types::Register<DictionaryDataProvider>("Halvorn.Data.DictionaryDataProvider").Implements<IDataProvider>();
  Types::Register<KeysStoringDictionaryDataProvider>("Halvorn.Data.KeysStoringDictionaryDataProvider")
      .Base<DictionaryDataProvider>();
  // Assignable to IDataProvider through its two bases. DataConfigNode's default provider name is
  // this same text, so change both together.
  Types::Register<PreferencesDataProvider>("Halvorn.Data.PreferencesDataProvider")
      .Base<KeysStoringDictionaryDataProvider>();
}

}  // namespace

void RegisterDataTypes() {
  Config::RegisterConfigTypes();  // the data section's node derives from the config node
  // Constructed after the configuration types are registered and destroyed on return, so the
  // registrations below all happen while it exists.
  Engine::TypeModule module("Halvorn.Data");
  PropertyValueKinds::RegisterBuiltins();
  Serialization::PropertyDataJson::RegisterTypes();
  Configuration::DataConfigNode::RegisterTypes();
  RegisterFormatters();
  RegisterProviders();
  Engine::Types::RegisterInterface<ISmartPropertyConverter>("Halvorn.ISmartPropertyConverter");
  DataService::RegisterTypes();
  DataCommands::RegisterTypes();
}

}  // namespace Halvorn::Data
