/*
 * Describes the configuration's base types to the type registry: the interfaces first, then the
 * sheet cache and ConfigNode, then the node types built on ConfigNode. The order follows the
 * references, since a type names its base and its interfaces while it is being registered. The
 * field names are more than labels: a configuration patch finds its target by comparing its keys
 * with them, so after a rename a patch with the old key is logged and that key skipped.
 */
#include "framework/core/config/ConfigTypes.h"

#include "engine/core/TypeRegistry.h"
#include "framework/core/config/BuildInfo.h"
#include "framework/core/config/ConfigNode.h"
#include "framework/core/config/DiagnosticsConfig.h"
#include "framework/core/config/SerializedConfigNode.h"

namespace Halvorn::Config {

void RegisterConfigTypes() {
  using Engine::FieldFlags;
  using Engine::Types;
  using Serialization::Json::IGenericDataProvider;
  Engine::TypeModule module("Halvorn.Core");

  Types::RegisterInterface<IDeserializationCallback>("Halvorn.IDeserializationCallback");
  Types::RegisterInterface<IExternalUpdateController>("Halvorn.Config.IExternalUpdateController");
  Types::RegisterInterface<IExternalUpdateNotifier>("Halvorn.Config.IExternalUpdateNotifier");
  Types::RegisterInterface<IPropertyTreeUpdateWatcher>("Halvorn.Config.IPropertyTreeUpdateWatcher");
  Types::RegisterInterface<IContainerUpdateWatcher>("Halvorn.Config.IContainerUpdateWatcher");
  Types::RegisterInterface<IVersionedConfigNode>("Halvorn.Config.IVersionedConfigNode");
  Types::RegisterInterface<IGenericDataProvider>("Halvorn.Serialization.Json.IGenericDataProvider");
  Types::RegisterInterface<Serialization::Json::ICustomJsonSerialization>(
      "Halvorn.Serialization.Json.ICustomJsonSerialization");

  // Comes before ConfigNode, which holds one as a field. The fields here carry no DontSerialize
  // flag; the flag on ConfigNode's googleSheetsCache is what keeps the cache out of a node's JSON.
  Types::Register<GoogleSheetsCache>("Halvorn.Config.GoogleSheetsCache")
      .Field("url", &GoogleSheetsCache::url)
      .Field("sheetsNames", &GoogleSheetsCache::sheetsNames)
      .Field("sheetsGuids", &GoogleSheetsCache::sheetsGuids)
      .Field("preferredSheet", &GoogleSheetsCache::preferredSheet);
  // Editing-tool fields: never part of the configuration JSON.
  Types::Register<ConfigNode>("Halvorn.Config.ConfigNode")
      .Implements<IDeserializationCallback>()
      .Implements<IExternalUpdateController>()
      .Implements<IExternalUpdateNotifier>()
      .Field("useThisConfig", &ConfigNode::useThisConfig, FieldFlags::DontSerialize)
      .Field("isUpToDateWithConfig", &ConfigNode::isUpToDateWithConfig, FieldFlags::DontSerialize)
      .Field("cachedValue", &ConfigNode::cachedValue, FieldFlags::DontSerialize)
      .Field("googleSheetsCache", &ConfigNode::googleSheetsCache, FieldFlags::DontSerialize);
  // Of the generic data only the stored text is a field; the parsed tree is reached through
  // IGenericDataProvider instead.
  Types::Register<SerializedConfigNode>("Halvorn.Config.SerializedConfigNode")
      .Base<ConfigNode>()
      .Implements<IGenericDataProvider>()
      .Field("serializedGenericData", &SerializedConfigNode::serializedGenericData, FieldFlags::DontSerialize);
  // Only the type's own field is listed; a patch's field lookup tries derived fields before
  // inherited ones.
  Types::Register<DiagnosticsConfig>("Halvorn.Config.DiagnosticsConfig")
      .Base<ConfigNode>()
      .Field("throwExceptions", &DiagnosticsConfig::throwExceptions);
  Types::Register<BuildInfoConfigNode>("Halvorn.Config.BuildInfoConfigNode")
      .Base<ConfigNode>()
      .Field("version", &BuildInfoConfigNode::version)
      .Field("build", &BuildInfoConfigNode::build)
      .Field("dateTimeText", &BuildInfoConfigNode::dateTimeText)
      .Field("infoString", &BuildInfoConfigNode::infoString);
}

}  // namespace Halvorn::Config
