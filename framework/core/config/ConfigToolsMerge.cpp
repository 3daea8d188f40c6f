#include <memory>

#include "framework/core/config/ConfigTools.h"
#include "framework/core/json/JsonProperty.h"

namespace Halvorn::Config {
namespace {

// Entries of the node itself, by literal key: patch keys may hold "/".
PropertyTreePtr ChildTree(const PropertyTree* tree, const std::string& key) {
  if (!tree) return nullptr;
  const PropertyTreePtr* found = tree->PropertyTrees().Find(key);
  return found ? *found : nullptr;
}

PropertyTree::PropertyPtr OwnProperty(const PropertyTree* tree, const std::string& key) {
  if (!tree) return nullptr;
  const PropertyTree::PropertyPtr* found = tree->Properties().Find(key);
  return found ? *found : nullptr;
}

// Merged back in, a bare JSON null removes the key again.
PropertyTree::PropertyPtr JsonNull() {
  using Serialization::Json::JsonObjectType;
  using Serialization::Json::JsonProperty;
  return std::make_shared<JsonProperty>("null", JsonObjectType::Null);
}

}  // namespace

PropertyTreePtr ConfigTools::ThreeWayMerge(const PropertyTree& source, const PropertyTree* firstCheck,
                                           const PropertyTree* secondCheck) {
  auto counter = std::make_shared<PropertyTree>();
  counter->SetHasSequentialLayout(source.HasSequentialLayout());
  for (const auto& [key, sub] : source.PropertyTrees()) {
    const PropertyTreePtr first = ChildTree(firstCheck, key);
    const PropertyTreePtr second = ChildTree(secondCheck, key);
    if (first || second) {
      counter->AddPropertyTree(key, ThreeWayMerge(*sub, first.get(), second.get()));
    } else {
      counter->AddProperty(key, JsonNull());
    }
  }
  for (const auto& [key, property] : source.Properties()) {
    // A value in the patch may replace a whole subtree ("null" does): the counter-patch brings
    // the subtree back.
    if (auto value = OwnProperty(firstCheck, key)) {
      counter->AddProperty(key, value);
    } else if (auto tree = ChildTree(firstCheck, key)) {
      counter->AddPropertyTree(key, tree);
    } else if (auto secondValue = OwnProperty(secondCheck, key)) {
      counter->AddProperty(key, secondValue);
    } else if (auto secondTree = ChildTree(secondCheck, key)) {
      counter->AddPropertyTree(key, secondTree);
    } else {
      counter->AddProperty(key, JsonNull());
    }
  }
  return counter;
}

}  // namespace Halvorn::Config
