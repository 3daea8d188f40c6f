/*
 * Keeps two forms of the same data, the JSON text and the tree parsed from it. Once parsed, the
 * tree is the working copy, and the text follows only when MarkDirty and then UpdateIfDirty are
 * called. Callers get the shared tree itself, so they must call MarkDirty after changing it.
 */
#include "framework/core/config/SerializedConfigNode.h"

#include "framework/core/json/Json.h"
#include "framework/core/json/JsonException.h"
#include "framework/core/logging/Log.h"

namespace Halvorn::Config {

using Serialization::Json::Json;

PropertyTreePtr SerializedConfigNode::GenericData() {
  if (!genericData_) {
    try {
      genericData_ = Json::GetPropertyTreeFromJson(serializedGenericData);
    } catch (const Serialization::Json::InvalidJsonFormatException& error) {
      // Unreadable stored data must not take the node down; start from an empty tree.
      Log::ErrorFormat("Generic data of {0} is malformed: {1}", Key(), error.what());
    }
    // The tree is now set, so malformed text is logged once, not at each access. The text itself
    // stays until a dirty update overwrites it.
    if (!genericData_) genericData_ = std::make_shared<PropertyTree>();
  }
  return genericData_;
}

void SerializedConfigNode::MarkDirty() {
  isDirty_ = true;
  isUpToDateWithConfig = false;
}

void SerializedConfigNode::UpdateIfDirty() {
  if (!isDirty_) return;
  // Without a parsed tree there is nothing newer than the text, which is then kept.
  if (genericData_) serializedGenericData = Json::GetJsonFromPropertyTree(*genericData_);
  isDirty_ = false;
}

PropertyTreePtr SerializedConfigNode::GetGenericData(std::string_view path) { return Walk(path, false); }

PropertyTreePtr SerializedConfigNode::GetOrCreateGenericData(std::string_view path) { return Walk(path, true); }

// For "a/b" the first round steps into child "a" and cuts the path to "b"; the second finds no
// separator, steps into "b" and stops. An empty path looks for a child with an empty name, not for
// the root.
PropertyTreePtr SerializedConfigNode::Walk(std::string_view path, bool create) {
  PropertyTreePtr tree = GenericData();
  while (tree) {
    const std::size_t separator = path.find(PropertyTree::ConfigTreeSeparatorChar);
    const std::string part(path.substr(0, separator));
    const PropertyTreePtr* child = tree->PropertyTrees().Find(part);
    if (child) {
      tree = *child;
    } else if (create && !tree->Properties().Find(part)) {
      // Reached only when no plain property has this name. If one has, the walk returns null even
      // when creating, so a value is not shadowed by a tree.
      auto created = std::make_shared<PropertyTree>();
      tree->AddPropertyTree(part, created);
      tree = created;
    } else {
      return nullptr;
    }
    if (separator == std::string_view::npos) break;
    path.remove_prefix(separator + 1);
  }
  return tree;
}

}  // namespace Halvorn::Config
