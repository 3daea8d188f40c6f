#pragma once
// The framework's configuration: one property tree, from which each service reads its section as
// a typed config node (GetDeserializedPropertyTree<T>(key)). A node is cached by the identity of
// its section's tree while somebody holds it (the cache keeps nothing alive); a patch merged with
// Update is also written into the cached nodes still alive, field by field, and each node is told
// (UpdatedExternally). Failures are logged and answered with a default node, null for a tree that
// cannot be mapped, or an unchanged object; nothing is thrown. Main thread only.

#include <map>
#include <memory>
#include <string_view>

#include "engine/core/TypeRegistry.h"
#include "framework/core/json/JsonDeserializer.h"
#include "framework/core/json/PropertyTree.h"

namespace Halvorn::Config {

using Serialization::Json::DeserializedObject;

class Config : public PropertyTree {
 public:
  Config() = default;
  // Takes over the parsed tree's entries and layout (the tree is left empty), keeping its child
  // tree objects.
  explicit Config(PropertyTree& parsed) { TakeContentsOf(parsed); }

  // The node of type T for the section at `key` ("/" paths allowed): the cached one while it is
  // alive, else newly mapped. A missing or unreadable section gives a new node holding its
  // constructor defaults, which is not cached.
  template <class T>
  std::shared_ptr<T> GetDeserializedPropertyTree(std::string_view key) {
    return GetDeserializedPropertyTree(Engine::Types::Of<T>(), key).template As<T>();
  }
  DeserializedObject GetDeserializedPropertyTree(const Engine::TypeInfo& type, std::string_view key);

  // The cached or newly mapped object for a given tree object.
  template <class T>
  std::shared_ptr<T> DeserializePropertyTree(const PropertyTreePtr& tree) {
    return DeserializePropertyTree(tree, Engine::Types::Of<T>()).template As<T>();
  }
  DeserializedObject DeserializePropertyTree(const PropertyTreePtr& tree, const Engine::TypeInfo& type);

  // Older names of the four above.
  template <class T>
  std::shared_ptr<T> GetDeserializedContainer(std::string_view key) {
    return GetDeserializedPropertyTree<T>(key);
  }
  DeserializedObject GetDeserializedContainer(const Engine::TypeInfo& type, std::string_view key) {
    return GetDeserializedPropertyTree(type, key);
  }
  template <class T>
  std::shared_ptr<T> DeserializeContainer(const PropertyTreePtr& tree) {
    return DeserializePropertyTree<T>(tree);
  }
  DeserializedObject DeserializeContainer(const PropertyTreePtr& tree, const Engine::TypeInfo& type) {
    return DeserializePropertyTree(tree, type);
  }

  // Merges the patch into the tree, then writes each of its sections into the live node cached for
  // that section.
  void Update(const PropertyTree& patch) override;

  // Empties the node cache, when the configuration is replaced.
  void ClearWeakReferences() { cache_.clear(); }

  // Writes a patch into a live object of `type`: objects field by field, lists (which may grow) and
  // arrays (which may not) by index, dictionaries by key; then tells the object when it is an
  // IExternalUpdateNotifier. An IExternalUpdateController that wants no updates is left alone.
  // False when the patch could not be applied.
  static bool UpdateContents(void* target, const Engine::TypeInfo& type, const PropertyTree& patch);

 protected:
  void OnObjectChanged() override;

 private:
  struct CachedNode {
    std::weak_ptr<void> object;
    const Engine::TypeInfo* type = nullptr;
  };
  using Cache = std::map<std::weak_ptr<PropertyTree>, CachedNode, std::owner_less<std::weak_ptr<PropertyTree>>>;

  static DeserializedObject Map(const PropertyTreePtr& tree, const Engine::TypeInfo& type);
  static DeserializedObject DefaultInstance(const Engine::TypeInfo& type);
  DeserializedObject Alive(const PropertyTreePtr& tree) const;

  Cache cache_;
};

// The node of type T for the section at `key` of `config`, or a node of constructor defaults when
// there is no configuration or its section does not map; for services that must go on either way.
template <class T>
std::shared_ptr<T> NodeOrDefaults(const std::shared_ptr<Config>& config, std::string_view key) {
  std::shared_ptr<T> node = config ? config->template GetDeserializedPropertyTree<T>(key) : nullptr;
  return node ? node : std::make_shared<T>();
}

}  // namespace Halvorn::Config
