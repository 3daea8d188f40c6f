#pragma once
// A tree of named text values and named child trees: the in-memory form of every JSON document,
// of the framework configuration and of configuration patches. Keys compare exactly and keep
// insertion order; one key names at most one entry of a node. Added values and child trees are
// adopted (shared), not copied. A path "a/b/c" walks child trees, after the whole key has been
// looked up literally on the node itself. Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Event.h"
#include "framework/core/SmartProperty.h"
#include "framework/core/json/PropertyTreeMap.h"

namespace Halvorn {

class PropertyTree {
 public:
  using Property = SmartProperty<std::string>;
  using PropertyPtr = std::shared_ptr<Property>;
  using PropertyTreePtr = std::shared_ptr<PropertyTree>;
  using PropertyMap = PropertyTreeMap<PropertyPtr>;
  using PropertyTreeMapType = PropertyTreeMap<PropertyTreePtr>;

  static constexpr char ConfigTreeSeparatorChar = '/';

  PropertyTree() = default;
  // A node holding the given entries; no key may appear in both.
  PropertyTree(PropertyMap properties, PropertyTreeMapType propertyTrees, bool hasSequentialLayout)
      : properties_(std::move(properties)),
        propertyTrees_(std::move(propertyTrees)),
        hasSequentialLayout_(hasSequentialLayout) {}
  PropertyTree(const PropertyTree&) = delete;
  PropertyTree& operator=(const PropertyTree&) = delete;
  virtual ~PropertyTree() = default;

  const PropertyMap& Properties() const { return properties_; }
  const PropertyTreeMapType& PropertyTrees() const { return propertyTrees_; }

  // True when the node stands for a JSON array; its keys are then "0", "1", ...
  bool HasSequentialLayout() const { return hasSequentialLayout_; }
  void SetHasSequentialLayout(bool value) { hasSequentialLayout_ = value; }

  // Null when nothing is found at the key or path.
  PropertyPtr GetProperty(std::string_view key) const;
  // Creates what is missing on the way (empty child trees, then the property holding
  // defaultValue) and returns the property in the tree; null when a refusal stopped it.
  PropertyPtr GetProperty(std::string_view key, std::string_view defaultValue);
  // Null when nothing is found; warns when a path's prefix names no child tree.
  PropertyTreePtr GetPropertyTree(std::string_view key) const;

  bool ContainsKey(std::string_view key) const { return ContainsPropertyKey(key) || ContainsPropertyTreeKey(key); }
  bool ContainsPropertyKey(std::string_view key) const { return GetProperty(key) != nullptr; }
  bool ContainsPropertyTreeKey(std::string_view key) const;

  // The add operations take the key literally ("/" included) and refuse a key already used on this
  // node, as a programming error; after a refusal nothing is added and the result is null.
  PropertyPtr AddProperty(std::string key, std::string value);
  void AddProperty(std::string key, PropertyPtr property);
  void AddPropertyTree(std::string key, PropertyTreePtr tree);
  // Sets the value found at the key or path (raising the property's events when it differs, then
  // ObjectChanged), or else adds the key literally to this node.
  PropertyPtr AddOrUpdateProperty(std::string_view key, std::string value);
  // Remove only entries of this node with exactly this key; true when one was removed.
  bool RemoveProperty(std::string_view key);
  bool RemovePropertyTree(std::string_view key);

  // Merges a patch into this tree: missing entries are adopted, values overwritten, properties
  // replaced by subtrees, and a subtree replaced by the patch's "null" value. A bare JSON null in
  // the patch deletes whatever this node holds under its key (and adds nothing), so a patch can
  // remove plain properties and undoing a patch restores the tree exactly. Value change events are
  // raised after the whole merge, then ObjectChanged once.
  virtual void Update(const PropertyTree& patch);

  // Raised after a change of this node (not of its children).
  Engine::Event<PropertyTree> ObjectChanged;

 protected:
  virtual void OnObjectChanged() { ObjectChanged.Raise(); }

  // Takes over the entries and the layout of `other`, which is left empty; for subclasses made
  // from a parsed tree, so that the child tree objects stay the same.
  void TakeContentsOf(PropertyTree& other);

  // While set, adding and removing entries raises no ObjectChanged.
  bool disableEvents_ = false;

 private:
  bool IsKeyUsed(std::string_view key) const { return properties_.Contains(key) || propertyTrees_.Contains(key); }
  void NotifyChanged() {
    if (!disableEvents_) ObjectChanged.Raise();
  }

  PropertyMap properties_;
  PropertyTreeMapType propertyTrees_;
  bool hasSequentialLayout_ = false;
};

using PropertyTreePtr = PropertyTree::PropertyTreePtr;

}  // namespace Halvorn
