// The writing half of JsonParser: compact text, no white space.

#include <algorithm>
#include <charconv>
#include <vector>

#include "framework/core/json/JsonEscape.h"
#include "framework/core/json/JsonParser.h"
#include "framework/core/json/JsonProperty.h"

namespace Halvorn::Serialization::Json {

namespace {

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  detail::AppendEscaped(out, text);
  out += '"';
}

// Only a JsonProperty can ask to go out without quotes, as for 12 or true; its text is then copied
// unescaped and must already be a valid literal. A plain property is always quoted.
void AppendValue(std::string& out, const PropertyTree::Property& property) {
  const auto* json = dynamic_cast<const JsonProperty*>(&property);
  if (json && !json->EnquoteValue()) {
    out += property.Value();
  } else {
    AppendQuoted(out, property.Value());
  }
}

// Declared early because trees, array elements and object members call each other.
void AppendTree(std::string& out, const PropertyTree& tree);

// One element of an array: a value or a child tree, placed by its index key.
struct Element {
  std::size_t index;
  const PropertyTree::Property* property;
  const PropertyTree* tree;
};

std::size_t IndexOf(std::string_view key) {
  constexpr std::size_t kNotAnIndex = static_cast<std::size_t>(-1);  // such keys go last, in their order
  std::size_t index = kNotAnIndex;
  const auto result = std::from_chars(key.data(), key.data() + key.size(), index);
  // The whole key must be a number that fits: "12" gives 12, while "1a", "-1", an empty key and an
  // overflowing one give kNotAnIndex.
  return result.ec == std::errc() && result.ptr == key.data() + key.size() ? index : kNotAnIndex;
}

// Elements go out in index order, so an array that mixes values and child trees keeps its order.
void AppendArrayElements(std::string& out, const PropertyTree& tree) {
  std::vector<Element> elements;
  elements.reserve(tree.Properties().size() + tree.PropertyTrees().size());
  for (const auto& [key, property] : tree.Properties()) elements.push_back({IndexOf(key), property.get(), nullptr});
  for (const auto& [key, child] : tree.PropertyTrees()) elements.push_back({IndexOf(key), nullptr, child.get()});
  const auto byIndex = [](const Element& a, const Element& b) { return a.index < b.index; };
  if (!std::is_sorted(elements.begin(), elements.end(), byIndex)) {
    // Values "0" and "2" with a child tree "1" are collected as 0, 2, 1 and sorted to 0, 1, 2. The
    // sort is stable so that keys without an index keep their order.
    std::stable_sort(elements.begin(), elements.end(), byIndex);
  }
  bool first = true;
  for (const Element& element : elements) {
    if (!first) out += ',';
    first = false;
    if (element.property) {
      AppendValue(out, *element.property);
    } else {
      AppendTree(out, *element.tree);
    }
  }
}

// All values go out before all child trees, so the order between the two groups is not kept;
// within each group it is.
void AppendObjectMembers(std::string& out, const PropertyTree& tree) {
  bool first = true;
  for (const auto& [key, property] : tree.Properties()) {
    if (!first) out += ',';
    first = false;
    AppendQuoted(out, key);
    out += ':';
    AppendValue(out, *property);
  }
  for (const auto& [key, child] : tree.PropertyTrees()) {
    if (!first) out += ',';
    first = false;
    AppendQuoted(out, key);
    out += ':';
    AppendTree(out, *child);
  }
}

void AppendTree(std::string& out, const PropertyTree& tree) {
  // The flag alone decides the form, so an empty node is written as [] or {}.
  if (tree.HasSequentialLayout()) {
    out += '[';
    AppendArrayElements(out, tree);
    out += ']';
  } else {
    out += '{';
    AppendObjectMembers(out, tree);
    out += '}';
  }
}

}  // namespace

std::string JsonParser::GetJsonFromPropertyTree(const PropertyTree& tree) {
  std::string out;
  AppendTree(out, tree);
  return out;
}

}  // namespace Halvorn::Serialization::Json
