// Scene file reading: typed field values through the type registry, references and bindings.

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Diagnostics.h"
#include "engine/core/TypeRegistry.h"
#include "engine/resources/AssetRef.h"
#include "engine/scene/EventBindings.h"
#include "engine/scene/FileForm.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneFileBuild.h"
#include "engine/scene/SceneTypes.h"

namespace Engine {

namespace {

// Decides whether a record may also be written as an array. A type without fields answers false,
// so an empty array is not taken for it.
bool AllFieldsAreNumbers(const std::vector<const FieldInfo*>& fields) {
  if (fields.empty()) return false;
  for (const FieldInfo* f : fields)
    if (!f->Type().IsNumber()) return false;
  return true;
}

// A nested record's fields are named with the path of the record from the component:
// "field 'hp' in 'stats'", "field 'localizedStringKey' in 'localizedText.localizedEntry'".
std::string PathOf(std::string_view name, std::string_view path) {
  return path.empty() ? std::string(name) : std::string(path) + "." + std::string(name);
}

std::string FieldLabel(std::string_view name, std::string_view path) {
  std::string label = "field '" + std::string(name) + "'";
  if (!path.empty()) label += " in '" + std::string(path) + "'";
  return label;
}

}  // namespace

// Starts a component's or asset's fields at the empty path, so messages about its own fields carry
// no "in '...'" part; ReadRecord extends the path as it goes down into nested records.
void SceneFileBuild::ReadFields(const TypeInfo& type, void* object, const JsonValue& fields, const Scope& scope) {
  if (!fields.IsObject()) Fail(fields, "\"fields\" of '" + type.DisplayName() + "' must be an object");
  ReadRecord(type, object, fields, scope, {});
}

// Fills a record from an array by position or from an object by name. Fields the object form does
// not mention are left untouched, which is what lets a file or an override give only the values it
// changes.
void SceneFileBuild::ReadRecord(const TypeInfo& type, void* object, const JsonValue& value, const Scope& scope,
                                std::string_view path) {
  const std::string within = path.empty() ? std::string() : " in '" + std::string(path) + "'";
  const std::vector<const FieldInfo*> all = type.AllFields(FieldOrder::BaseFirst);
  if (value.IsArray() && AllFieldsAreNumbers(all)) {
    // Position alone says which field a number belongs to, so the count must match exactly. With
    // fields x, y, z, [1, 2, 3] sets all three and [1, 2] fails. Base class fields come first.
    if (value.Items().size() != all.size())
      Fail(value, "'" + type.DisplayName() + "' as an array takes " + std::to_string(all.size()) + " numbers" + within);
    for (std::size_t i = 0; i < all.size(); ++i) {
      void* owner = type.Upcast(object, all[i]->DeclaringType());
      ReadValue(all[i]->Type(), all[i]->Address(owner), value.Items()[i], scope, all[i]->Name(), path);
    }
    return;
  }
  if (!value.IsObject()) Fail(value, "'" + type.DisplayName() + "' is written as an object of its fields" + within);
  for (const auto& [key, fieldValue] : value.Members()) {
    const FieldInfo* field = type.FindField(key);
    // A field marked DontSerialize gets the same answer as a misspelt one, so a file cannot set
    // it.
    if (!field || field->Has(FieldFlags::DontSerialize))
      Fail(fieldValue, "unknown field '" + key + "' of '" + type.DisplayName() + "'" + within);
    const std::string name = FieldLabel(key, path);
    // Field addresses are relative to the type that declares the field, and a base part may sit at
    // another offset than the whole object, so the pointer is converted first.
    void* owner = type.Upcast(object, field->DeclaringType());
    if (void* address = field->Address(owner)) {
      ReadValue(field->Type(), address, fieldValue, scope, key, path);
      continue;
    }
    // A property: read into a fresh value, then hand it to the setter.
    if (field->IsReadOnly()) Fail(fieldValue, name + " of '" + type.DisplayName() + "' is read-only");
    // The value starts as a new instance, not as the property's current value: members of a record
    // that the file leaves out reach the setter as that new instance had them.
    std::shared_ptr<void> temporary = field->Type().CanCreate() ? field->Type().CreateInstance() : nullptr;
    if (!temporary) Fail(fieldValue, name + " of '" + type.DisplayName() + "' cannot be set from a file");
    // While the depth is above zero ReadValue refuses references and bindings. They would record
    // an address inside `temporary`, which is gone at the end of this pass of the loop, long
    // before Resolve writes to it.
    ++propertyDepth_;
    ReadValue(field->Type(), temporary.get(), fieldValue, scope, key, path);
    --propertyDepth_;
    if (!field->Set(owner, temporary.get()))
      Fail(fieldValue, name + " of '" + type.DisplayName() + "' could not be set");
  }
}

// Reads an object owned through a shared pointer by building a replacement and swapping it in at
// the end, so the pointer is not changed until all the fields have been read.
void SceneFileBuild::ReadHeld(const PointerOps& pointer, void* address, const JsonValue& value, const Scope& scope,
                              std::string_view name, std::string_view path) {
  const std::string field = FieldLabel(name, path);
  if (value.IsNull()) {
    pointer.Reset(address);
    return;
  }
  const ObjectRef held = pointer.Get(address);
  // An object already held keeps its own type, so a pointer declared to a base type but holding a
  // derived object accepts the derived fields. An empty pointer gets an object of the declared
  // type.
  const TypeInfo& type = held.type ? *held.type : pointer.Pointee();
  if (!type.IsRegistered() || !type.CanCreate() || type.AllFields(FieldOrder::BaseFirst).empty())
    Fail(value, field + " of type '" + type.DisplayName() + "' cannot be read from a file");
  if (!value.IsObject())
    Fail(value, field + " takes an object of the fields of '" + type.DisplayName() + "', not " +
                    std::string(JsonValue::TypeName(value.Type())));
  // The file's fields go over a copy of what was held, never into an object another owner may
  // share. The copy is not final until the file is read (a prefab override may replace it), so
  // it may hold no reference that is resolved later.
  std::shared_ptr<void> object = type.CreateInstance();
  if (!object) Fail(value, field + ": a '" + type.DisplayName() + "' could not be made");
  // Keeps what the file does not mention: if the held object has a = 1 and b = 2 and the file
  // gives {"b": 5}, the new object has a = 1 and b = 5.
  if (held.object) type.Copy(object.get(), held.object);
  ++propertyDepth_;
  ReadRecord(type, object.get(), value, scope, PathOf(name, path));
  --propertyDepth_;
  if (!pointer.Set(address, std::move(object), type)) Fail(value, field + " could not be set");
}

// Reads one value by the kind of its type: numbers first, then the simple kinds, lists and
// pointers. Classes go on below the switch, where a type with a reader of its own, a handle, a
// resource reference or bindings is recognised before the plain record that ends the method. Lists
// and records come back here for their parts.
void SceneFileBuild::ReadValue(const TypeInfo& type, void* address, const JsonValue& value, const Scope& scope,
                               std::string_view name, std::string_view path) {
  const std::string field = FieldLabel(name, path);
  auto expect = [&](bool ok, std::string_view what) {
    if (!ok)
      Fail(value, field + " takes " + std::string(what) + ", not " + std::string(JsonValue::TypeName(value.Type())));
  };
  if (type.IsNumber()) {
    const bool whole = type.Kind() != TypeKind::Float && type.Kind() != TypeKind::Double;
    // Two separate tests: this one refuses the wrong form, such as 2.5 for an integer field, and
    // FromText then refuses a number of the right form that the field's type cannot hold.
    expect(whole ? value.IsInteger() : value.IsNumber(), whole ? "a whole number" : "a number");
    if (!type.FromText(address, value.NumberText()))
      Fail(value, field + ": " + value.NumberText() + " is out of range");
    return;
  }
  switch (type.Kind()) {
    case TypeKind::Bool:
      expect(value.IsBool(), "true or false");
      *static_cast<bool*>(address) = value.AsBool();
      return;
    case TypeKind::Char:
      // The size is counted in bytes, so a character that takes several bytes in UTF-8, such as é,
      // is refused.
      expect(value.IsString() && value.AsString().size() == 1, "a one-character string");
      *static_cast<char*>(address) = value.AsString().front();
      return;
    case TypeKind::String:
      expect(value.IsString(), "a string");
      *static_cast<std::string*>(address) = value.AsString();
      return;
    case TypeKind::Enum: {
      expect(value.IsString(), "the name of a value of '" + type.DisplayName() + "'");
      const EnumValue* named = type.EnumValues().FindName(value.AsString());
      if (!named) Fail(value, field + ": '" + value.AsString() + "' is not a value of '" + type.DisplayName() + "'");
      type.SetEnumInteger(address, named->value);
      return;
    }
    case TypeKind::Value:
      expect(value.IsString(), "text");
      if (!type.FromText(address, value.AsString())) Fail(value, field + ": '" + value.AsString() + "' is not valid");
      return;
    case TypeKind::List: {
      expect(value.IsArray(), "an array");
      const ListOps& list = *type.List();
      // Sized first, so that element addresses stay put for references resolved later.
      list.Resize(address, value.Items().size());
      // The index becomes part of the element's name while the path stays that of the list: a bad
      // third element of `wheels` is reported as field 'wheels[2]'.
      for (std::size_t i = 0; i < value.Items().size(); ++i)
        ReadValue(list.Element(), list.At(address, i), value.Items()[i], scope,
                  std::string(name) + "[" + std::to_string(i) + "]", path);
      return;
    }
    case TypeKind::Pointer:
      ReadHeld(*type.Pointer(), address, value, scope, name, path);
      return;
    case TypeKind::Class:
      break;
    default:
      Fail(value, field + " of type '" + type.DisplayName() + "' cannot be read from a file");
  }

  // The type brings its own reader, which takes over the whole value. Its warnings are reported
  // before the result is looked at, so they are not lost when the read fails.
  if (const FileForm* form = type.GetAttribute<FileForm>()) {
    std::string error;
    std::vector<std::string> warnings;
    const bool read = form->read(address, value, error, warnings);
    for (const std::string& warning : warnings)
      Diagnostics::Warning(Here() + ": " + field + ": " + warning + " (" + value.Where() + ")");
    if (!read) Fail(value, field + ": " + error);
    return;
  }
  if (const HandleType* handle = type.GetAttribute<HandleType>()) {
    if (value.IsNull()) return;
    expect(value.IsString(), "the id of an object");
    if (propertyDepth_ > 0)
      Fail(value, field + ": references must be plain data fields, not set through a property or held by pointer");
    // Only recorded here, since the id may belong to an object further on in the file. The
    // handle's address and the scope are kept as plain pointers, so both must stay in place until
    // Resolve. The message text is made now, while the reader still stands at this field.
    references_.push_back(
        {address, handle, value.AsString(), &scope, Here() + ": " + field + " (" + value.Where() + ")"});
    return;
  }
  if (const AssetRefType* asset = type.GetAttribute<AssetRefType>()) {
    if (value.IsNull()) return;
    std::string path;
    bool optional = false;
    if (value.IsString()) {
      path = value.AsString();
    } else if (value.IsObject()) {
      CheckMembers(value, {"path", "optional"});
      const JsonValue* p = value.Find("path");
      const JsonValue* o = value.Find("optional");
      if (!p || !p->IsString()) Fail(value, field + ": a resource reference needs a \"path\" string");
      if (o && !o->IsBool()) Fail(*o, field + ": \"optional\" must be true or false");
      path = p->AsString();
      // Optional must be asked for with the object form; a plain string is a required resource,
      // and Resolve fails the build when it cannot be had.
      optional = o && o->AsBool();
    } else {
      expect(false, "a resource path");
    }
    asset->setPath(address, path);
    assets_.push_back({address, asset, optional, Here() + ": " + field + " (" + value.Where() + ")"});
    return;
  }
  if (&type == &Types::Of<EventBindings>()) {
    expect(value.IsArray(), "an array of bindings");
    if (propertyDepth_ > 0)
      Fail(value, field + ": bindings must be plain data fields, not set through a property or held by pointer");
    // Keeps a pointer to the JSON array instead of a copy, so the document it lies in must live
    // until ResolveBindings has read it.
    bindings_.push_back({static_cast<EventBindings*>(address), &value, &scope, Here() + ": " + field});
    return;
  }
  if (!type.IsRegistered() || type.AllFields(FieldOrder::BaseFirst).empty())
    Fail(value, field + " of type '" + type.DisplayName() + "' cannot be read from a file");
  ReadRecord(type, address, value, scope, PathOf(name, path));
}

// The order matters: references, bindings and resources are filled in first, so that Validate sees
// each component complete. The first problem throws and ends the build; only an optional resource
// that fails to resolve is let through, with a warning.
void SceneFileBuild::Resolve() {
  for (const PendingReference& ref : references_) {
    Object* object = ref.scope->Find(ref.id);
    if (!object) throw BuildError(ref.where + ": no object or component with id \"" + ref.id + "\"");
    // The handle's type decides whether the object found will do; a false result means the id
    // exists but stands for something of the wrong type.
    if (!ref.type->assign(ref.handle, object))
      throw BuildError(ref.where + ": \"" + ref.id + "\" is not a " + ref.type->target->DisplayName());
  }
  for (const PendingBindings& pending : bindings_) ResolveBindings(pending);
  for (const PendingAsset& pending : assets_) {
    std::string error;
    if (pending.type->resolve(pending.ref, error)) continue;
    if (!pending.optional) throw BuildError(pending.where + ": " + error);
    Diagnostics::Warning(pending.where + ": " + error + "; the optional reference stays empty");
  }
  for (const BuiltComponent& built : built_) {
    std::string problem;
    if (!built.component->Validate(problem))
      throw BuildError(built.where + ": " + (problem.empty() ? std::string("the component is not valid") : problem));
  }
}

// Turns each entry into a binding in four steps: find the target by id, settle the type whose
// method is called, read the argument, then have the result checked before it is added. An empty
// array adds nothing.
void SceneFileBuild::ResolveBindings(const PendingBindings& pending) {
  for (const JsonValue& entry : pending.entries->Items()) {
    // Errors use the place saved when the field was read, because the reader has moved on since;
    // only the JSON position comes from the entry at hand.
    auto fail = [&](const JsonValue& at, const std::string& message) {
      throw BuildError(pending.where + ": " + message + " (" + at.Where() + ")");
    };
    if (!entry.IsObject()) fail(entry, "a binding is an object with \"target\" and \"method\"");
    for (const auto& [key, v] : entry.Members())
      if (key != "target" && key != "component" && key != "method" && key != "argument")
        fail(v, "unknown member \"" + key + "\" of a binding");
    const JsonValue* targetId = entry.Find("target");
    const JsonValue* method = entry.Find("method");
    if (!targetId || !targetId->IsString()) fail(entry, "a binding needs a \"target\" id");
    if (!method || !method->IsString()) fail(entry, "a binding needs a \"method\" name");
    Object* target = pending.scope->Find(targetId->AsString());
    if (!target) fail(*targetId, "no object or component with id \"" + targetId->AsString() + "\"");

    EventBinding binding;
    binding.method = method->AsString();
    if (const JsonValue* component = entry.Find("component")) {
      if (!component->IsString()) fail(*component, "\"component\" must be a type name");
      const TypeInfo* wanted = Types::FindIncludingFormerNames(component->AsString());
      const ObjectRef seen = wanted ? ObjectAs(target, *wanted) : ObjectRef{};
      // An unknown type name and a known type the target does not offer end in the same message,
      // as `seen` is empty for both.
      if (!seen.object) fail(*component, "the target has no component '" + component->AsString() + "'");
      binding.targetType = wanted;
    } else {
      // The target's own type, else the first of its components whose type has the method.
      std::vector<Object*> candidates{target};
      // Components are tried in their order on the object, after the object itself. If two of them
      // have the method the first is taken, and the file has to name "component" to reach the
      // other.
      if (auto* gameObject = dynamic_cast<GameObject*>(target))
        for (std::size_t i = 0; i < gameObject->ComponentCount(); ++i)
          candidates.push_back(&gameObject->ComponentAt(i));
      for (Object* candidate : candidates) {
        // Looks up the candidate's actual class, not the Object it is held as, so methods of the
        // concrete component type can be found.
        const TypeInfo* type = Types::Find(std::type_index(typeid(*candidate)));
        if (type && type->IsRegistered() && type->FindMethod(binding.method)) {
          target = candidate;
          binding.targetType = type;
          break;
        }
      }
      if (!binding.targetType)
        fail(*method, "\"" + targetId->AsString() + "\" has no callable method '" + binding.method + "'");
    }
    binding.target = target;

    // Can be null when the file named the component, since that branch does not look for the
    // method. The argument is then read by its JSON form alone.
    const MethodInfo* callee = binding.targetType->FindMethod(binding.method);
    if (const JsonValue* argument = entry.Find("argument")) {
      if (callee && callee->Argument() == ArgumentKind::Object) {
        if (!argument->IsString()) fail(*argument, "an object argument is given by id");
        Object* object = pending.scope->Find(argument->AsString());
        if (!object) fail(*argument, "no object or component with id \"" + argument->AsString() + "\"");
        // The id must fit the method's parameter type, which is stored beside the object as the
        // argument's type.
        if (!ObjectAs(object, *callee->ObjectType()).object)
          fail(*argument, "\"" + argument->AsString() + "\" is not a " + callee->ObjectType()->DisplayName());
        binding.objectArgument = object;
        binding.objectArgumentType = callee->ObjectType();
      } else if (argument->IsBool()) {
        binding.argument = argument->AsBool();
      } else if (argument->IsInteger() && std::abs(argument->AsNumber()) <= std::numeric_limits<int>::max()) {
        // Whole numbers from -2147483647 to 2147483647 become an int. Larger ones fail the range
        // test and go on to the next branch, so 5 is an int while 2.5 and 3000000000 are floats.
        binding.argument = static_cast<int>(argument->AsNumber());
      } else if (argument->IsNumber()) {
        binding.argument = static_cast<float>(argument->AsNumber());
      } else if (argument->IsString()) {
        binding.argument = argument->AsString();
      } else {
        fail(*argument, "an argument is a boolean, a number, a string or an id");
      }
    }
    std::string error;
    // Checked before it is added, so a binding that is refused does not enter the list.
    if (!EventBindings::Check(binding, error)) fail(entry, error);
    pending.bindings->Add(std::move(binding));
  }
}

}  // namespace Engine
