/*
 * Implements lookup, change and merging for a tree whose nodes keep values and child trees in two
 * maps. Lookups try the whole key on the node first and only then split it at the first separator
 * and go on in the child. The add operations check both maps before adding, so that a key is used
 * once per node, and then raise ObjectChanged unless events are switched off. Update changes the
 * maps directly and holds back this node's notifications until its merge is done.
 */
#include "framework/core/json/PropertyTree.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "framework/core/json/JsonProperty.h"
#include "framework/core/json/PropertyTreeDiagnostics.h"
#include "framework/core/logging/Log.h"

namespace Halvorn {

namespace {

// The key split at its first separator; false when it holds none.
bool SplitPath(std::string_view key, std::string_view& prefix, std::string_view& rest) {
  // Splits at the first separator only: "a/b/c" gives "a" and "b/c", and the next node splits the
  // rest.
  const std::size_t separator = key.find(PropertyTree::ConfigTreeSeparatorChar);
  if (separator == std::string_view::npos) return false;
  prefix = key.substr(0, separator);
  rest = key.substr(separator + 1);
  return true;
}

// A plain property whose text is "null" does not count; Update treats the two differently.
bool IsJsonNull(const PropertyTree::Property& property) {
  auto* json = dynamic_cast<const Serialization::Json::JsonProperty*>(&property);
  return json && json->IsJsonNull();
}

std::string DuplicatePropertyMessage(std::string_view key) {
  return "A property with the same key '" + std::string(key) +
         "' already exists in the property tree. Consider using AddOrUpdateProperty method if you want "
         "different behaviour.";
}

std::string DuplicateTreeMessage(std::string_view key) {
  return "A property tree with the same key '" + std::string(key) + "' already exists in the property tree.";
}

}  // namespace

PropertyTree::PropertyPtr PropertyTree::GetProperty(std::string_view key) const {
  if (const PropertyPtr* found = properties_.Find(key)) return *found;
  std::string_view prefix, rest;
  if (!SplitPath(key, prefix, rest)) return nullptr;
  // The prefix holds no separator, so this is a direct lookup on this node and a missing child
  // gives null without a warning.
  const PropertyTreePtr child = GetPropertyTree(prefix);
  return child ? child->GetProperty(rest) : nullptr;
}

PropertyTree::PropertyPtr PropertyTree::GetProperty(std::string_view key, std::string_view defaultValue) {
  if (const PropertyPtr* found = properties_.Find(key)) return *found;
  std::string_view prefix, rest;
  if (!SplitPath(key, prefix, rest)) return AddProperty(std::string(key), std::string(defaultValue));
  PropertyTreePtr child;
  if (const PropertyTreePtr* found = propertyTrees_.Find(prefix)) {
    child = *found;
  } else {
    // The prefix is not a child tree here, so a used key means a property has that name, and a
    // child of the same name would break the rule of one entry per key.
    if (IsKeyUsed(prefix)) {
      detail::ThrowProgrammingError(std::invalid_argument(DuplicateTreeMessage(prefix)));
      return nullptr;
    }
    child = std::make_shared<PropertyTree>();
    // Attached before it is filled, so listeners of this node are told while the child is still
    // empty; what follows is reported by the child.
    AddPropertyTree(std::string(prefix), child);
  }
  return child->GetProperty(rest, defaultValue);
}

PropertyTree::PropertyTreePtr PropertyTree::GetPropertyTree(std::string_view key) const {
  if (const PropertyTreePtr* found = propertyTrees_.Find(key)) return *found;
  std::string_view prefix, rest;
  if (!SplitPath(key, prefix, rest)) return nullptr;
  const PropertyTreePtr* child = propertyTrees_.Find(prefix);
  if (!child) {
    Log::WarningFormat("Requested path {0} cannot be resolved in property tree ", key);
    return nullptr;
  }
  return (*child)->GetPropertyTree(rest);
}

bool PropertyTree::ContainsPropertyTreeKey(std::string_view key) const {
  // Spares a node without children the warning that GetPropertyTree logs for a path it cannot
  // resolve.
  if (propertyTrees_.empty()) return false;
  return GetPropertyTree(key) != nullptr;
}

PropertyTree::PropertyPtr PropertyTree::AddProperty(std::string key, std::string value) {
  if (IsKeyUsed(key)) {
    detail::ThrowProgrammingError(std::invalid_argument(DuplicatePropertyMessage(key)));
    return nullptr;
  }
  auto property = std::make_shared<Property>(std::move(value));
  properties_.Add(std::move(key), property);
  NotifyChanged();
  return property;
}

void PropertyTree::AddProperty(std::string key, PropertyPtr property) {
  if (IsKeyUsed(key)) {
    detail::ThrowProgrammingError(std::invalid_argument(DuplicatePropertyMessage(key)));
    return;
  }
  properties_.Add(std::move(key), std::move(property));
  NotifyChanged();
}

void PropertyTree::AddPropertyTree(std::string key, PropertyTreePtr tree) {
  if (IsKeyUsed(key)) {
    detail::ThrowProgrammingError(std::invalid_argument(DuplicateTreeMessage(key)));
    return;
  }
  propertyTrees_.Add(std::move(key), std::move(tree));
  NotifyChanged();
}

// The existing property object is kept and only its value changes, so others who share it see the
// new value. If "a/b" is not found, a property with the literal key "a/b" is added here and no
// child is created; GetProperty still finds it, as it tries the whole key first.
PropertyTree::PropertyPtr PropertyTree::AddOrUpdateProperty(std::string_view key, std::string value) {
  if (PropertyPtr property = GetProperty(key)) {
    property->SetValue(std::move(value));
    NotifyChanged();
    return property;
  }
  return AddProperty(std::string(key), std::move(value));
}

bool PropertyTree::RemoveProperty(std::string_view key) {
  if (!properties_.Remove(key)) return false;
  NotifyChanged();
  return true;
}

bool PropertyTree::RemovePropertyTree(std::string_view key) {
  if (!propertyTrees_.Remove(key)) return false;
  NotifyChanged();
  return true;
}

// Merges child trees first, then properties. With x = 1 here and x = 2, y = 3 in the patch, x is
// changed in place and its old value "1" is queued for the event, while y is adopted as the
// patch's own object and sends no value event.
void PropertyTree::Update(const PropertyTree& patch) {
  // Work on copies of the patch's entries: the patch may share nodes with this tree, or be it.
  const std::vector<PropertyTreeMapType::Entry> patchTrees(patch.propertyTrees_.begin(), patch.propertyTrees_.end());
  const std::vector<PropertyMap::Entry> patchProperties(patch.properties_.begin(), patch.properties_.end());

  struct Changed {
    PropertyPtr property;
    std::string previous;
  };
  std::vector<Changed> changed;

  disableEvents_ = true;
  for (const auto& [key, sub] : patchTrees) {
    if (const PropertyTreePtr* own = propertyTrees_.Find(key)) {
      (*own)->Update(*sub);
      // A subtree present on both sides is merged by its own Update, which also raises that
      // child's events.
      continue;
    }
    // Removes a property of the same name first, so that the key stays unique on the node.
    properties_.Remove(key);
    propertyTrees_.Add(key, sub);
  }
  for (const auto& [key, property] : patchProperties) {
    if (IsJsonNull(*property)) {
      // The key sits in at most one of the maps, so the trees are tried only when no property was
      // removed.
      if (!properties_.Remove(key)) propertyTrees_.Remove(key);
      continue;
    }
    if (propertyTrees_.Contains(key)) {
      // Bare JSON nulls were handled above, so this is the text "null", which replaces the subtree
      // and stays as a property.
      if (property->Value() == "null") {
        propertyTrees_.Remove(key);
        properties_.Add(key, property);
      } else {
        Log::Warning("The change from PropertyTree to Property is not supported for values other than 'null'!");
      }
      continue;
    }
    if (const PropertyPtr* own = properties_.Find(key)) {
      // Saved before the call below overwrites it, because the event needs the old value.
      std::string previous = (*own)->Value();
      if ((*own)->Update(property->Value())) changed.push_back({*own, std::move(previous)});
      continue;
    }
    properties_.Add(key, property);
  }
  disableEvents_ = false;

  // Sent only now, so that handlers see this node fully merged and their own changes to it raise
  // events again.
  for (const Changed& change : changed) change.property->SendUpdateEvent(change.previous);
  OnObjectChanged();
}

void PropertyTree::TakeContentsOf(PropertyTree& other) {
  // Without this test, taking from itself would clear the node.
  if (&other == this) return;
  properties_ = std::move(other.properties_);
  propertyTrees_ = std::move(other.propertyTrees_);
  hasSequentialLayout_ = other.hasSequentialLayout_;
  // A moved-from map need not be empty, so both are reset explicitly. No event is raised on either
  // tree.
  other.properties_ = {};
  other.propertyTrees_ = {};
  other.hasSequentialLayout_ = false;
}

}  // namespace Halvorn
