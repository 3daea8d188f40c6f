/*
 * Resolves a key to a tree, maps that tree to a typed object and remembers the object weakly under
 * the tree. Update merges a patch into the tree first, then uses the same cache to carry it into
 * objects still in use; OnObjectChanged searches the cache for an object mapped from the whole
 * configuration. Map catches its own exceptions and returns null, so a section that fails to map
 * comes back null, whereas a missing one gives a default instance.
 */
#include "framework/core/config/Config.h"

#include <exception>
#include <typeinfo>

#include "engine/core/StackTrace.h"
#include "framework/core/config/ConfigNodeInterfaces.h"
#include "framework/core/json/Json.h"
#include "framework/core/json/JsonSerializationTypes.h"
#include "framework/core/logging/Log.h"
#include "framework/core/reflection/ReflectionUtility.h"

namespace Halvorn::Config {

DeserializedObject Config::GetDeserializedPropertyTree(const Engine::TypeInfo& type, std::string_view key) {
  try {
    const PropertyTreePtr tree = GetPropertyTree(key);
    if (!tree) {
      Log::InfoFormat("Could not find property tree data under {0}. Defaulting values!", key);
      return DefaultInstance(type);
    }
    return DeserializePropertyTree(tree, type);
  } catch (const std::exception& error) {
    Log::ErrorFormat("Error while deserializing config for key {0}:\n{1}\n{2}\n{3}. Defaulting values", key,
                     Engine::DemangledTypeName(typeid(error)), error.what(), std::string());
    return DefaultInstance(type);
  }
}

DeserializedObject Config::DeserializePropertyTree(const PropertyTreePtr& tree, const Engine::TypeInfo& type) {
  if (!tree) return {};
  if (const DeserializedObject cached = Alive(tree)) {
    // A node cached as a derived type also serves a request for its base. On a mismatch the tree
    // is mapped again and the result takes over the cache entry, so later patches no longer reach
    // the earlier object.
    if (cached.type->IsAssignableTo(type)) return cached;
    Log::ErrorFormat(
        "Requested property tree as type '{0}' is incompatible with instance cache (type '{1}'). This error might be "
        "caused because an incorrect type or property tree key was selected for getting a deserialized property tree "
        "from Config.",
        type.DisplayName(), cached.type->DisplayName());
  }
  // Mapping runs node code, which may itself ask the configuration for nodes: look the entry up
  // only afterwards.
  DeserializedObject mapped = Map(tree, type);
  std::erase_if(cache_, [](const auto& entry) { return entry.first.expired() || entry.second.object.expired(); });
  // A failed mapping is stored too, but its empty object counts as expired, so the next request
  // maps again.
  cache_[tree] = {mapped.object, mapped.type};
  return mapped;
}

DeserializedObject Config::Map(const PropertyTreePtr& tree, const Engine::TypeInfo& type) {
  try {
    return Serialization::Json::Json::DeserializeFromPropertyTree(type, tree);
  } catch (const std::exception& error) {
    Log::ErrorFormat("Json deserialization exception.\n{0}", error.what());
    return {};
  }
}

DeserializedObject Config::DefaultInstance(const Engine::TypeInfo& type) {
  return {Utility::ReflectionUtility::CreateInstance(&type), &type};
}

DeserializedObject Config::Alive(const PropertyTreePtr& tree) const {
  const auto it = cache_.find(tree);
  if (it == cache_.end()) return {};
  return {it->second.object.lock(), it->second.type};
}

void Config::Update(const PropertyTree& patch) {
  PropertyTree::Update(patch);
  for (const auto& [key, sub] : patch.PropertyTrees()) {
    // Cache keys are this configuration's own trees, so the patch's subtree cannot serve for the
    // lookup.
    const PropertyTreePtr* section = PropertyTrees().Find(key);
    if (!section) continue;
    if (const DeserializedObject node = Alive(*section)) UpdateContents(node.object.get(), *node.type, *sub);
  }
}

void Config::OnObjectChanged() {
  PropertyTree::OnObjectChanged();
  // Nodes are cached by shared trees; the root is found by identity.
  DeserializedObject root;
  for (const auto& [tree, node] : cache_) {
    if (tree.lock().get() == this) {
      root = {node.object.lock(), node.type};
      break;
    }
  }
  // The strong reference in root keeps the object alive through both calls. The loop has ended, so
  // a watcher may request nodes and change the cache.
  if (!root) return;
  using Serialization::Json::detail::As;
  if (auto* watcher = As<IContainerUpdateWatcher>(root.object.get(), *root.type)) watcher->OwnerContainerUpdated();
  if (auto* watcher = As<IPropertyTreeUpdateWatcher>(root.object.get(), *root.type))
    watcher->OwnerPropertyTreeUpdated();
}

}  // namespace Halvorn::Config
