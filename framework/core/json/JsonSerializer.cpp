/*
 * Turns a registered object into compact JSON text in one recursive walk. Both Serialize entry
 * points end in Writer::Value, which writes the optional key and then picks a method by the kind
 * of the type; pointers, containers and object members come back to Value for what they hold. All
 * of it appends to one builder and shares one path and one field cache, kept in the arguments. The
 * source field travels down through pointers and containers, so its flags apply to elements too,
 * until an object member puts its own field in its place.
 */
#include "framework/core/json/JsonSerializer.h"

#include "framework/core/json/JsonEscape.h"
#include "framework/core/json/JsonParser.h"
#include "framework/core/json/JsonProperty.h"
#include "framework/core/json/JsonSerializationAttributes.h"
#include "framework/core/json/JsonSerializationTypes.h"
#include "framework/core/json/JsonUtility.h"
#include "framework/core/json/PropertyTree.h"
#include "framework/core/logging/Log.h"
#include "framework/core/reflection/ReflectionUtility.h"
#include "framework/core/text/NumberFormat.h"

namespace Halvorn::Serialization::Json {

namespace {

using Engine::FieldFlags;
using Engine::FieldInfo;
using Engine::TypeInfo;
using Engine::TypeKind;
using Engine::Types;

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  detail::AppendEscaped(out, text);
  out += '"';
}

const TypeInfo& WithoutPointer(const TypeInfo& type) { return type.Pointer() ? type.Pointer()->Pointee() : type; }

// Gives the dictionary's value type and not its key type, because keys go out as plain text and
// never need a recorded type.
const TypeInfo* ElementTypeOf(const TypeInfo& type) {
  if (type.List()) return &type.List()->Element();
  if (type.Array()) return &type.Array()->Element();
  if (type.Dictionary()) return &type.Dictionary()->Value();
  return nullptr;
}

// The declared type alone cannot tell a reader what to create.
bool DeclaresAbstractType(const FieldInfo& field) {
  const TypeInfo& declared = WithoutPointer(field.Type());
  if (declared.IsAbstract()) return true;
  // Looks through one pointer and then one container. For a list of pointers to an abstract type,
  // the declared type is the list, its element is the pointer and the pointee is abstract, so the
  // result is true.
  const TypeInfo* element = ElementTypeOf(declared);
  return element && WithoutPointer(*element).IsAbstract();
}

// The type's own attribute is enough without a field, which is null for a root object. The field's
// flag and declared type count for every object reached through that field, so list elements are
// marked as well.
bool RecordsInstanceType(const TypeInfo& type, const FieldInfo* field) {
  if (type.HasAttribute<EncodeInstanceTypeToJson>()) return true;
  return field && (field->Has(FieldFlags::RecordInstanceType) || DeclaresAbstractType(*field));
}

// Keeps only references into the arguments, so a Writer must not outlive them. Each container
// writes the commas between its items, which is why a failed item still has to leave one complete
// value, such as null.
class Writer {
 public:
  explicit Writer(JsonSerializationArgs& args) : args_(args), out_(args.builder) {}

  void Value(const void* value, const TypeInfo& type, std::string_view key, const FieldInfo* field) {
    if (!key.empty()) {
      AppendQuoted(out_, key);
      out_ += ':';
    }
    // The flag is read from the field, and List passes its own field on to the elements. A list of
    // 1 and 2 in a field marked AsString therefore becomes ["1","2"].
    const bool asString = field && field->Has(FieldFlags::AsString);
    // Dates are picked out before the switch, so they get the sortable form whatever kind their
    // type reports.
    if (detail::IsDateTime(type)) {
      AppendQuoted(out_, JsonSerializer::ObjectValueToString(value, type));
      return;
    }
    switch (type.Kind()) {
      case TypeKind::String:
      case TypeKind::Value:
        AppendQuoted(out_, JsonSerializer::ObjectValueToString(value, type));
        return;
      case TypeKind::Enum:
        if (asString || type.HasAttribute<SerializeToJsonAsString>()) {
          AppendQuoted(out_, type.ToText(value));
        } else {
          out_ += std::to_string(type.GetEnumInteger(value));
        }
        return;
      case TypeKind::Pointer:
        Pointer(value, type, field);
        return;
      case TypeKind::List:
        List(value, *type.List(), field);
        return;
      case TypeKind::Array:
        Array(value, *type.Array(), field);
        return;
      case TypeKind::Dictionary:
        Dictionary(value, *type.Dictionary(), field);
        return;
      case TypeKind::Class:
      case TypeKind::Interface:
        Object(value, type, field);
        return;
      default:
        break;  // bool, char and the numbers
    }
    const std::string text = JsonSerializer::ObjectValueToString(value, type);
    // JSON has no literal for not-a-number and the infinities: they travel as text.
    if (asString || !BareLiteralType(text)) {
      AppendQuoted(out_, text);
    } else {
      out_ += text;
    }
  }

 private:
  void Pointer(const void* pointer, const TypeInfo& type, const FieldInfo* field) {
    const Engine::ObjectRef held = type.Pointer()->Get(pointer);
    if (!held.object) {
      out_ += "null";
    } else if (&type.Pointer()->Pointee() == &Types::Of<PropertyTree>()) {
      out_ += JsonParser::GetJsonFromPropertyTree(*static_cast<const PropertyTree*>(held.object));
    } else {
      // Goes on with the type of the object actually held, not the declared pointee, so the fields
      // of a derived class are written. The key is empty because the call that led here has
      // already written it.
      Value(held.object, *held.type, {}, field);
    }
  }

  // The order of the tests matters: a custom serializer comes before everything else, then a list
  // base turns the object into a JSON array, and only then are the mapped fields walked.
  // SerializeToJsonDirectly skips the list step, so such a type is written with its fields.
  void Object(const void* object, const TypeInfo& type, const FieldInfo* field) {
    if (const auto* custom = detail::As<ICustomJsonSerialization>(object, type)) {
      const PropertyTreePtr tree = custom->Serialize();
      out_ += tree ? JsonParser::GetJsonFromPropertyTree(*tree) : "null";
      return;
    }
    if (!type.HasAttribute<SerializeToJsonDirectly>()) {
      const detail::ListView list = detail::ListBaseOf(const_cast<void*>(object), type);
      if (list.ops) {
        List(list.list, *list.ops, field);
        return;
      }
    }
    if (!type.IsRegistered()) {
      Log::ErrorFormat("Unable to parse object {0} of type {1} with key {2}", args_.currentPath, type.DisplayName(),
                       field ? field->Name() : std::string());
      // The key may already be in the output, so a value has to follow it to keep the text well
      // formed.
      out_ += "null";
      return;
    }
    out_ += '{';
    bool first = true;
    if (RecordsInstanceType(type, field)) {
      AppendQuoted(out_, EncodedTypeKey);
      out_ += ':';
      AppendQuoted(out_, Utility::ReflectionUtility::StripAssemblyFullyQualifiedTypeName(type.QualifiedName()));
      // The type entry takes first place, so the first member now needs a comma before it.
      first = false;
    }
    for (const FieldInfo* member : FieldsOf(type)) {
      if (!first) out_ += ',';
      first = false;
      const std::string_view key = member->Has(FieldFlags::KeyIsAlias) && !member->Aliases().empty()
                                       ? member->Aliases().front()
                                       : member->Name();
      // A field may come from a base class, whose part can lie at another address inside the
      // object. The pointer is moved to the declaring type before the field reads through it.
      const void* owner = type.Upcast(const_cast<void*>(object), member->DeclaringType());
      PathScope scope(args_.currentPath, member->Name());
      if (const void* address = member->Address(owner)) {
        Value(address, member->Type(), key, member);
        continue;
      }
      // A getter/setter property: read a copy.
      const std::shared_ptr<void> copy = member->Type().CreateInstance();
      if (copy && member->Get(owner, copy.get())) {
        Value(copy.get(), member->Type(), key, member);
      } else {
        // The comma has already been written for this member, so the key goes out with null
        // instead of being skipped.
        AppendQuoted(out_, key);
        out_ += ":null";
      }
    }
    out_ += '}';
  }

  void List(const void* list, const Engine::ListOps& ops, const FieldInfo* field) {
    out_ += '[';
    const std::size_t size = ops.Size(list);
    for (std::size_t i = 0; i < size; ++i) {
      if (i) out_ += ',';
      PathScope scope(args_.currentPath, std::to_string(i));
      Value(ops.At(list, i), ops.Element(), {}, field);
    }
    out_ += ']';
  }

  // Nested JSON arrays, one level per dimension, last index fastest. Elements carry the array's
  // field, so that elements of an abstract type record their concrete type and read back.
  void Array(const void* array, const Engine::ArrayOps& ops, const FieldInfo* field) {
    // Without this test an array with lengths 2 and 0 would come out as [[],[]]; any array with no
    // elements is written as [].
    if (ops.Size(array) == 0) {
      out_ += "[]";
      return;
    }
    const std::vector<std::size_t> lengths = ops.Lengths(array);
    std::size_t next = 0;
    ArrayLevel(array, ops, lengths, 0, next, field);
  }

  // Calls itself once per index until the last dimension, where the elements are written. The
  // counter next is shared by all levels and never reset: with lengths 2 and 3, the first inner
  // array takes elements 0 to 2 and the second takes 3 to 5, giving [[0,1,2],[3,4,5]].
  void ArrayLevel(const void* array, const Engine::ArrayOps& ops, const std::vector<std::size_t>& lengths,
                  std::size_t dimension, std::size_t& next, const FieldInfo* field) {
    out_ += '[';
    for (std::size_t i = 0; i < lengths[dimension]; ++i) {
      if (i) out_ += ',';
      if (dimension + 1 < lengths.size()) {
        ArrayLevel(array, ops, lengths, dimension + 1, next, field);
      } else {
        Value(ops.At(array, next++), ops.Element(), {}, field);
      }
    }
    out_ += ']';
  }

  void Dictionary(const void* dictionary, const Engine::DictionaryOps& ops, const FieldInfo* field) {
    // Checked before the brace is opened, so that null stands as the whole value.
    if (!detail::IsValidKeyType(ops.Key())) {
      Log::ErrorFormat("Type {0} can't be used as a key in serialized dictionary!", ops.Key().DisplayName());
      out_ += "null";
      return;
    }
    out_ += '{';
    bool first = true;
    ops.ForEach(dictionary, [&](const void* key, const void* value) {
      if (!first) out_ += ',';
      first = false;
      const std::string keyText = JsonSerializer::ObjectValueToString(key, ops.Key());
      AppendQuoted(out_, keyText);
      out_ += ':';
      PathScope scope(args_.currentPath, keyText);
      Value(value, ops.Value(), {}, field);
    });
    out_ += '}';
  }

  // Looks up the fields of a type once per set of arguments. The returned reference must survive
  // nested writes, which may add other types while Object is still looping over it;
  // std::unordered_map keeps references to its elements valid when it grows.
  const std::vector<const FieldInfo*>& FieldsOf(const TypeInfo& type) {
    auto it = args_.fieldCache.find(&type);
    if (it == args_.fieldCache.end())
      it = args_.fieldCache.emplace(&type, JsonUtility::GetSerializableFields(type)).first;
    return it->second;
  }

  // Extends the path for one nested write.
  class PathScope {
   public:
    PathScope(std::string& path, std::string_view part) : path_(path), size_(path.size()) {
      if (!path_.empty()) path_ += '/';
      path_ += part;
    }
    // Cuts the path back to its saved length. From "items", a scope for "0" makes "items/0" and
    // leaves "items" again. Scopes must end in reverse order of creation, as nested blocks do.
    ~PathScope() { path_.resize(size_); }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

   private:
    std::string& path_;
    std::size_t size_;
  };

  JsonSerializationArgs& args_;
  std::string& out_;
};

}  // namespace

std::string JsonSerializer::Serialize(const void* object, const TypeInfo& type) {
  JsonSerializationArgs args;
  Serialize(object, type, {}, nullptr, args);
  // A member of a local is not moved by a plain return, so std::move avoids copying the whole
  // text.
  return std::move(args.builder);
}

// Appends to whatever the builder already holds and reuses the field cache. With a key, the caller
// has to supply the surrounding braces and commas.
void JsonSerializer::Serialize(const void* value, const TypeInfo& type, std::string_view key, const FieldInfo* field,
                               JsonSerializationArgs& args) {
  Writer(args).Value(value, type, key, field);
}

std::string JsonSerializer::ObjectValueToString(const void* value, const TypeInfo& type) {
  if (!value) return "null";
  if (detail::IsDateTime(type)) return static_cast<const Engine::DateTime*>(value)->ToSortableString();
  switch (type.Kind()) {
    case TypeKind::Char:
      // Goes through unsigned char so that codes above 127 stay positive where char is signed:
      // byte 0xE9 gives "233", not "-23".
      return std::to_string(static_cast<unsigned char>(*static_cast<const char*>(value)));
    case TypeKind::Float:
      return FormatNumber(*static_cast<const float*>(value));
    case TypeKind::Double:
      return FormatNumber(*static_cast<const double*>(value));
    default:
      // A type without a text form yields an empty string.
      return type.HasTextForm() ? type.ToText(value) : std::string();
  }
}

}  // namespace Halvorn::Serialization::Json
