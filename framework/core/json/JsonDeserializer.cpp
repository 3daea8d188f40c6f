/*
 * Builds objects of registered types from a property tree by walking the tree and the type
 * description side by side. DeserializeFromPropertyTree settles the type, creates the object and
 * hands it to a Reader, whose Fill chooses by the type's kind and recurses through Tree for nested
 * entries, while single values end in ParseAndSetValue. Keys are matched to fields through the
 * cache in DeserializationArgs, which the Reader holds by reference. A value or dictionary key
 * that does not parse is logged and passed over, so the rest of the object is still read.
 */
#include "framework/core/json/JsonDeserializer.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "framework/core/Exceptions.h"
#include "framework/core/json/JsonParser.h"
#include "framework/core/json/JsonSerializationAttributes.h"
#include "framework/core/json/JsonSerializationTypes.h"
#include "framework/core/json/JsonUtility.h"
#include "framework/core/logging/Log.h"
#include "framework/core/reflection/ReflectionUtility.h"

namespace Halvorn::Serialization::Json {

namespace {

using Engine::FieldInfo;
using Engine::TypeInfo;
using Engine::TypeKind;
using Engine::Types;
using Utility::ReflectionUtility;

// One element of a tree read as a sequence: a value or a child tree.
struct Element {
  std::size_t index;
  // ElementsOf sets exactly one of property and tree. Both point into the source tree, which must
  // outlive the element.
  const PropertyTree::Property* property;
  const PropertyTreePtr* tree;
};

std::size_t IndexOf(std::string_view key) {
  std::size_t index = static_cast<std::size_t>(-1);  // keys that are no index go last, in their order
  // The whole key must be digits: "12" gives 12, while "12a" and the empty key give the largest
  // value.
  const auto result = std::from_chars(key.data(), key.data() + key.size(), index);
  return result.ec == std::errc() && result.ptr == key.data() + key.size() ? index : static_cast<std::size_t>(-1);
}

// Elements in index order, so that a sequence mixing values and child trees keeps its order.
std::vector<Element> ElementsOf(const PropertyTree& tree) {
  std::vector<Element> elements;
  elements.reserve(tree.Properties().size() + tree.PropertyTrees().size());
  for (const auto& [key, property] : tree.Properties()) elements.push_back({IndexOf(key), property.get(), nullptr});
  for (const auto& [key, child] : tree.PropertyTrees()) elements.push_back({IndexOf(key), nullptr, &child});
  // With values at "0" and "2" and a child tree at "1", the order becomes 0, 1, 2. Stability
  // matters for keys that are no index, since they all compare equal.
  std::stable_sort(elements.begin(), elements.end(),
                   [](const Element& a, const Element& b) { return a.index < b.index; });
  return elements;
}

std::size_t EntryCount(const PropertyTree& tree) { return tree.Properties().size() + tree.PropertyTrees().size(); }

// The recorded instance type when it is registered and fits `declared`; else `declared`.
const TypeInfo& InstanceType(const PropertyTree& tree, const TypeInfo& declared) {
  const PropertyTree::PropertyPtr* recorded = tree.Properties().Find(EncodedTypeKey);
  if (!recorded || (*recorded)->Value().empty()) return declared;
  const TypeInfo* type = ReflectionUtility::ResolveType((*recorded)->Value(), declared);
  return type ? *type : declared;
}

void ReportUnparsed(std::string_view name, std::string_view text) {
  Log::ErrorFormat("Can't parse and match type for field: {0} with value '{1}'", name, text);
}

// Writes through untyped pointers, so each slot must hold a constructed object of exactly the type
// passed with it.
class Reader {
 public:
  explicit Reader(DeserializationArgs& args) : args_(args) {}

  void Fill(void* object, const TypeInfo& type, const PropertyTreePtr& tree, std::string_view name) {
    switch (type.Kind()) {
      case TypeKind::Pointer:
        FillPointer(object, type, tree, name);
        return;
      case TypeKind::List:
        FillList(object, *type.List(), tree, name);
        return;
      case TypeKind::Array:
        FillArray(object, *type.Array(), *tree);
        return;
      case TypeKind::Dictionary:
        FillDictionary(object, *type.Dictionary(), tree);
        return;
      case TypeKind::Class:
      case TypeKind::Interface:
        FillObject(object, type, tree);
        return;
      default:
        // The remaining kinds cannot take a child tree: the slot keeps its value and the error
        // shows the tree as JSON.
        ReportUnparsed(name, JsonParser::GetJsonFromPropertyTree(*tree));
    }
  }

  // A child tree into a slot: objects held by value are made anew, with their own constructor
  // defaults, as a new object would be; everything else is filled in place.
  void Tree(void* slot, const TypeInfo& type, const PropertyTreePtr& tree, std::string_view name) {
    if (type.Kind() == TypeKind::Class && type.CanCreate()) {
      const std::shared_ptr<void> fresh = type.CreateInstance();
      if (fresh) {
        FillObject(fresh.get(), type, tree);
        // If the copy is refused, control falls through and the slot itself is filled in place.
        if (type.Copy(slot, fresh.get())) return;
      }
    }
    Fill(slot, type, tree, name);
  }

 private:
  void FillPointer(void* pointer, const TypeInfo& type, const PropertyTreePtr& tree, std::string_view name) {
    const Engine::PointerOps& ops = *type.Pointer();
    // A pointer to a property tree receives the given tree itself, not an object built from it.
    if (&ops.Pointee() == &Types::Of<PropertyTree>()) {
      ops.Set(pointer, tree, Types::Of<PropertyTree>());
      return;
    }
    // The object may be of a type derived from the pointee, so it is created, filled and attached
    // as the concrete type. It is attached last: if creation fails, the pointer keeps its old
    // target.
    const TypeInfo& concrete = InstanceType(*tree, ops.Pointee());
    const std::shared_ptr<void> object = concrete.CreateInstance();
    if (!object) return;  // reported by the registry
    Fill(object.get(), concrete, tree, name);
    ops.Set(pointer, object, concrete);
  }

  void FillObject(void* object, const TypeInfo& type, const PropertyTreePtr& tree) {
    // A type with its own reading code takes over completely; neither the field matching nor the
    // OnDeserialization call below runs for it.
    if (auto* custom = detail::As<ICustomJsonSerialization>(object, type)) {
      custom->Deserialize(tree);
      return;
    }
    const detail::ListView list = detail::ListBaseOf(object, type);
    // A class built on a list is read as elements only when the tree is laid out as a sequence;
    // otherwise its named fields are read.
    if (list.ops && tree->HasSequentialLayout()) {
      FillList(list.list, *list.ops, tree, type.DisplayName());
    } else {
      // Lambdas capture named references, not the loop's bindings: clang 14 cannot capture those.
      for (const auto& [key, property] : tree->Properties()) {
        // This entry names the instance type and was already used to choose it, so it is not
        // looked up as a field.
        if (key == EncodedTypeKey) continue;
        const auto& value = *property;
        if (const FieldInfo* field = JsonDeserializer::GetFieldForKey(type, key, args_)) {
          detail::AccessField(object, type, *field, [&](void* slot) {
            JsonDeserializer::ParseAndSetValue(slot, field->Type(), value, field->Name());
          });
        }
      }
      // Child trees come after the plain values, whatever their order in the text. As above, a key
      // without a matching field is ignored.
      for (const auto& [key, child] : tree->PropertyTrees()) {
        const auto& subtree = child;
        if (const FieldInfo* field = JsonDeserializer::GetFieldForKey(type, key, args_)) {
          detail::AccessField(object, type, *field,
                              [&](void* slot) { Tree(slot, field->Type(), subtree, field->Name()); });
        }
      }
    }
    // Called last, so the object sees its fields or elements already filled.
    if (auto* callback = detail::As<IDeserializationCallback>(object, type)) callback->OnDeserialization(nullptr);
  }

  void StoreElement(void* slot, const TypeInfo& type, const Element& element, std::string_view name) {
    if (element.property) {
      JsonDeserializer::ParseAndSetValue(slot, type, *element.property, name);
    } else {
      Tree(slot, type, *element.tree, name);
    }
  }

  void FillList(void* list, const Engine::ListOps& ops, const PropertyTreePtr& tree, std::string_view name) {
    ops.Clear(list);
    // Each slot is filled before the next Append, so no slot address is held while the list grows.
    for (const Element& element : ElementsOf(*tree)) StoreElement(ops.Append(list), ops.Element(), element, name);
  }

  // The lengths come from the first-element chain; element (i, j) is the entry at "i/j".
  void FillArray(void* array, const Engine::ArrayOps& ops, const PropertyTree& tree) {
    std::vector<std::size_t> lengths;
    const PropertyTree* level = &tree;
    // For rank 2, three rows whose first row has two entries give the lengths {3, 2}. Where there
    // is no child tree at "0", the deeper lengths become 0.
    for (std::size_t d = 0; d < ops.Rank(); ++d) {
      lengths.push_back(level ? EntryCount(*level) : 0);
      const PropertyTreePtr* first = level ? level->PropertyTrees().Find("0") : nullptr;
      level = first ? first->get() : nullptr;
    }
    ops.Reshape(array, lengths);
    std::vector<std::size_t> indices(lengths.size(), 0);
    for (std::size_t flat = 0; flat < ops.Size(array); ++flat) {
      std::size_t rest = flat;
      // Splits the flat index with the last dimension changing fastest: for lengths {3, 2}, flat 5
      // gives 5 % 2 = 1, then 2 % 3 = 2, so the indices are (2, 1).
      for (std::size_t d = lengths.size(); d-- > 0;) {
        indices[d] = rest % lengths[d];
        rest /= lengths[d];
      }
      StoreArrayElement(ops.At(array, flat), ops.Element(), tree, indices);
    }
  }

  void StoreArrayElement(void* slot, const TypeInfo& type, const PropertyTree& tree,
                         const std::vector<std::size_t>& indices) {
    std::string key;
    const PropertyTree* level = &tree;
    // Rows may differ in length. An element missing from a shorter row stays as Reshape left it,
    // and entries beyond the first row's count are not read.
    for (std::size_t d = 0; d < indices.size(); ++d) {
      const std::string index = std::to_string(indices[d]);
      key += (d ? "/" : "") + index;
      if (!level) continue;
      if (d + 1 < indices.size()) {
        const PropertyTreePtr* next = level->PropertyTrees().Find(index);
        level = next ? next->get() : nullptr;
        continue;
      }
      const std::string name = "array[" + key + "]";
      if (const PropertyTree::PropertyPtr* property = level->Properties().Find(index)) {
        JsonDeserializer::ParseAndSetValue(slot, type, **property, name);
      } else if (const PropertyTreePtr* child = level->PropertyTrees().Find(index)) {
        Tree(slot, type, *child, name);
      }
    }
  }

  void FillDictionary(void* dictionary, const Engine::DictionaryOps& ops, const PropertyTreePtr& tree) {
    // Cleared before the key check, so a dictionary with an unsupported key type ends up empty.
    ops.Clear(dictionary);
    if (!detail::IsValidKeyType(ops.Key())) {
      Log::ErrorFormat("Type {0} can't be used as a key in serialized dictionary!", ops.Key().DisplayName());
      return;
    }
    // Keys arrive as text and are parsed into a temporary key object first. A null result makes
    // the loops below skip that entry and go on with the next.
    const auto slotFor = [&](const std::string& keyText) -> void* {
      const std::shared_ptr<void> key = ops.Key().CreateInstance();
      if (!key || !JsonDeserializer::TryParseValueType(ops.Key(), keyText, key.get(), JsonObjectType::String)) {
        ReportUnparsed("key", keyText);
        return nullptr;
      }
      return ops.Insert(dictionary, key.get());
    };
    for (const auto& [key, property] : tree->Properties())
      if (void* slot = slotFor(key)) JsonDeserializer::ParseAndSetValue(slot, ops.Value(), *property, "value");
    for (const auto& [key, child] : tree->PropertyTrees())
      if (void* slot = slotFor(key)) Tree(slot, ops.Value(), child, "value");
  }

  DeserializationArgs& args_;
};

}  // namespace

const std::vector<const FieldInfo*>& DeserializationArgs::FieldsOf(const TypeInfo& type) {
  // Keyed by the type's address, so the fields are collected once per type for as long as the same
  // args are reused.
  auto it = fieldCache.find(&type);
  if (it == fieldCache.end()) it = fieldCache.emplace(&type, JsonUtility::GetSerializableFields(type)).first;
  return it->second;
}

DeserializedObject JsonDeserializer::DeserializeFromPropertyTree(const TypeInfo* type, const PropertyTreePtr& tree,
                                                                 DeserializationArgs& args) {
  if (!tree) {
    Exceptions::Throw(std::invalid_argument("Property tree cannot be null (Parameter 'propertyTree')"));
    return {};
  }
  // A request for a property tree returns the input tree itself, with no object created.
  if (type == &Types::Of<PropertyTree>()) return {tree, type};
  if (type) {
    // With a type given, a recorded type only refines it; without one, the recorded name alone
    // decides, and former names are accepted too.
    type = &InstanceType(*tree, *type);
  } else if (const PropertyTree::PropertyPtr* recorded = tree->Properties().Find(EncodedTypeKey)) {
    type = ReflectionUtility::GetTypeIncludingFormerNames((*recorded)->Value());
  }
  if (!type) {
    Exceptions::Throw(std::invalid_argument("Type cannot be null when deserializing object (Parameter 'type')"));
    return {};
  }
  std::shared_ptr<void> object = type->CreateInstance();
  if (!object) return {};  // reported by the registry
  Reader(args).Fill(object.get(), *type, tree, type->DisplayName());
  return {std::move(object), type};
}

void JsonDeserializer::Fill(void* object, const TypeInfo& type, const PropertyTreePtr& tree,
                            DeserializationArgs& args) {
  // A null object or tree leaves everything untouched and reports nothing.
  if (object && tree) Reader(args).Fill(object, type, tree, type.DisplayName());
}

const FieldInfo* JsonDeserializer::GetFieldForKey(const TypeInfo& type, std::string_view key,
                                                  DeserializationArgs& args) {
  const auto& fields = args.FieldsOf(type);
  // Two passes, so a real name beats an alias: if one field has the alias "b" and another is named
  // "b", the key "b" goes to the second, whatever their order.
  for (const FieldInfo* field : fields)
    if (field->Name() == key) return field;
  for (const FieldInfo* field : fields)
    if (field->HasAlias(key)) return field;
  return nullptr;
}

void JsonDeserializer::ParseAndSetValue(void* slot, const TypeInfo& type, const PropertyTree::Property& property,
                                        std::string_view name) {
  const std::string& text = property.Value();
  // Tested before the pointer branch, so null does not create a pointee.
  if (text == "null") {
    detail::SetNull(slot, type);
    return;
  }
  if (const Engine::PointerOps* pointer = type.Pointer()) {
    // A shared scalar, such as a shared text.
    const std::shared_ptr<void> value =
        pointer->Pointee().HasTextForm() ? pointer->Pointee().CreateInstance() : nullptr;
    // The new value is attached only once its text has parsed; on failure the pointer keeps what
    // it held. A pointee without a text form is reported the same way.
    if (value && TryParseValueType(pointer->Pointee(), text, value.get(), JsonTypeOf(property))) {
      pointer->Set(slot, value, pointer->Pointee());
    } else {
      ReportUnparsed(name, text);
    }
    return;
  }
  if (!TryParseValueType(type, text, slot, JsonTypeOf(property))) ReportUnparsed(name, text);
}

JsonObjectType JsonDeserializer::JsonTypeOf(const PropertyTree::Property& property) {
  // Properties in a tree need not be JsonProperty; one that carries no JSON type is read as a
  // string.
  const auto* json = dynamic_cast<const JsonProperty*>(&property);
  return json ? json->ObjectType() : JsonObjectType::String;
}

}  // namespace Halvorn::Serialization::Json
