// Scene file reading: documents, objects, transforms, components and prefab instances.

#include <string>

#include "engine/core/TypeRegistry.h"
#include "engine/scene/EventBindings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/SceneFileBuild.h"
#include "engine/scene/SceneTypes.h"

namespace Engine {

namespace {

// Returned by reference for members that are absent, so it has to outlive each call. Being one
// shared constant, it costs no copy.
const JsonValue kNull;

// Folds "absent" and "explicitly null" into one result, which callers then test with IsNull or a
// type check. Code that must tell the two apart calls Find and looks at the pointer instead.
const JsonValue& Member(const JsonValue& entry, std::string_view key) {
  const JsonValue* value = entry.Find(key);
  return value ? *value : kNull;
}

}  // namespace

// Looks in its own ids first, then asks each fallback in list order, and each of those searches
// its own fallbacks the same way. The order of the list therefore decides which object wins when
// two scopes share an id. Null means that no scope in the chain knows it.
Object* SceneFileBuild::Scope::Find(std::string_view id) const {
  if (auto it = ids.find(id); it != ids.end()) return it->second;
  for (const Scope* fallback : fallbacks)
    if (Object* found = fallback->Find(id)) return found;
  return nullptr;
}

// Describes the current position from frames_, innermost file first. With frames {level, [Yard]}
// and {gate, [Gate, Hinge]} it gives "gate: object 'Gate/Hinge', in level: object 'Yard'". The
// text is only right if each reader pushes its frame before it can fail and pops it when done.
std::string SceneFileBuild::Here() const {
  std::string here;
  for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) {
    if (!here.empty()) here += ", in ";
    here += it->file;
    if (!it->objectPath.empty()) {
      here += ": object '";
      for (std::size_t i = 0; i < it->objectPath.size(); ++i) here += (i ? "/" : "") + it->objectPath[i];
      here += "'";
    }
  }
  return here;
}

// Does not return: it throws on every path, and the checks below rely on that to go on without an
// else or a return.
void SceneFileBuild::Fail(const JsonValue& at, const std::string& message) const {
  throw BuildError(Here() + ": " + message + " (" + at.Where() + ")");
}

// Refuses the first member that is not in the list, so a misspelt name stops the build instead of
// being ignored. A new member in the format has to be added to the list of its reader too.
void SceneFileBuild::CheckMembers(const JsonValue& entry, std::initializer_list<std::string_view> allowed) const {
  for (const auto& [key, value] : entry.Members()) {
    bool known = false;
    for (std::string_view a : allowed) known = known || key == a;
    if (!known) Fail(value, "unknown member \"" + key + "\"");
  }
}

// Builds one standalone object from an "asset" document and returns it with its real type in
// `made`, which may be more derived than `expected`. `made` is written only at the end, so a throw
// leaves the caller's value as it was.
std::shared_ptr<void> SceneFileBuild::BuildAsset(std::string_view fileName, std::string_view text,
                                                 const TypeInfo& expected, const TypeInfo*& made) {
  frames_.push_back({std::string(fileName), {}});
  // Counted before parsing, so text over the limit is turned away without being parsed.
  CountBytes(text.size(), nullptr);
  // The parsed document is kept in documents_, because `doc` and the values taken from it are
  // references into it.
  documents_.push_back(ParseDocument(text, "asset"));
  const JsonValue& doc = documents_.back();
  CheckMembers(doc, {"format", "version", "type", "fields"});
  const JsonValue& typeName = Member(doc, "type");
  if (!typeName.IsString()) Fail(typeName, "a data asset needs a \"type\" name");
  const TypeInfo* type = Types::FindIncludingFormerNames(typeName.AsString());
  if (!type) Fail(typeName, "unknown data asset type '" + typeName.AsString() + "'");
  if (!type->IsAssignableTo(expected))
    Fail(typeName, "the asset is a " + type->DisplayName() + ", not a " + expected.DisplayName());
  if (!type->CanCreate()) Fail(typeName, "'" + type->DisplayName() + "' cannot be created");
  std::shared_ptr<void> object = type->CreateInstance();
  if (!object) Fail(typeName, "'" + type->DisplayName() + "' could not be created");
  // The fields get a new, empty scope of their own, so ids of other files are not found through
  // it. It is stored in scopes_ and so outlives this call.
  if (const JsonValue* fields = doc.Find("fields")) ReadFields(*type, object.get(), *fields, scopes_.emplace_back());
  frames_.pop_back();
  made = type;
  return object;
}

// Parses and checks what the file kinds share: a root object, the right "format" and a supported
// "version". The caller must have pushed the file's frame already, since the errors take the file
// name from Here().
JsonValue SceneFileBuild::ParseDocument(std::string_view text, std::string_view format) {
  JsonParseResult parsed = ParseJson(text, limits_.json);
  // Thrown directly because a failed parse leaves no JSON value for Fail to point at.
  if (!parsed.value) throw BuildError(Here() + ": " + parsed.error);
  const JsonValue& doc = *parsed.value;
  if (!doc.IsObject()) Fail(doc, "a " + std::string(format) + " file holds an object");
  const JsonValue& formatValue = Member(doc, "format");
  if (!formatValue.IsString() || formatValue.AsString() != format)
    Fail(formatValue, "not a " + std::string(format) + " file (\"format\" must be \"" + std::string(format) + "\")");
  const JsonValue& version = Member(doc, "version");
  // The integer test comes first, so 1.5 is refused even when it lies inside the range; 0 and
  // anything above kSceneFileVersion fail the bounds.
  if (!version.IsInteger() || version.AsNumber() < 1 || version.AsNumber() > kSceneFileVersion)
    Fail(version, "unsupported version " + (version.IsNumber() ? version.NumberText() : std::string("(missing)")) +
                      "; this build reads versions 1 to " + std::to_string(kSceneFileVersion));
  // `doc` refers into the value being moved out, so this has to stay the last use of it.
  return std::move(*parsed.value);
}

// Adds to one running total for the whole build; a total exactly at the limit still passes. `at`
// may be null when no JSON entry asked for the text, and the message then carries only the file
// position.
void SceneFileBuild::CountBytes(std::size_t bytes, const JsonValue* at) {
  bytesBuilt_ += bytes;
  if (bytesBuilt_ <= limits_.maxTotalBytes) return;
  const std::string message = "more than " + std::to_string(limits_.maxTotalBytes) + " bytes of scene and prefab text";
  if (at) Fail(*at, message);
  throw BuildError(Here() + ": " + message);
}

// Reads the objects in file order, all into one scope, so an id must be unique across the whole
// scene file and not just among siblings.
void SceneFileBuild::BuildScene(std::string_view fileName, std::string_view text) {
  frames_.push_back({std::string(fileName), {}});
  CountBytes(text.size(), nullptr);
  documents_.push_back(ParseDocument(text, "scene"));
  const JsonValue& doc = documents_.back();
  CheckMembers(doc, {"format", "version", "objects"});
  const JsonValue& objects = Member(doc, "objects");
  if (!objects.IsArray()) Fail(objects, "\"objects\" must be an array of objects");
  // This reference is held while nested reads append to scopes_, so scopes_ must be a container
  // that leaves its elements in place when it grows. The same goes for documents_.
  Scope& scope = scopes_.emplace_back();
  for (const JsonValue& entry : objects.Items()) ReadObject(entry, nullptr, scope, 0);
  frames_.pop_back();
}

// Builds a single prefab whose root stays inactive, and reports in `active` the state the file
// asked for. Applying that state is left to the caller, once it has finished with the instance.
GameObject& SceneFileBuild::BuildPrefab(std::string_view resourcePath, Transform* parent, bool& active) {
  frames_.push_back({"instance of prefab '" + std::string(resourcePath) + "'", {}});
  // Taken up by the first object that is really created. If the prefab's root is itself a prefab
  // instance, that is the root of the innermost prefab, which is the same object that comes back
  // here.
  holdNextObject_ = true;
  PrefabContents contents = ReadPrefabFile(std::string(resourcePath), parent, 0, nullptr);
  active = heldActive_;
  frames_.pop_back();
  return *contents.root;
}

// Makes new objects and a new scope on each call, but fetches and parses the text only once per
// path. `at` is the entry that named the prefab, or null when the request did not come from a
// file.
SceneFileBuild::PrefabContents SceneFileBuild::ReadPrefabFile(const std::string& path, Transform* parent, int depth,
                                                              const JsonValue* at) {
  auto cached = prefabDocuments_.find(path);
  if (cached == prefabDocuments_.end()) {
    // With no prefab reader set, each path counts as not found.
    const std::optional<std::string> text = prefabs_ ? prefabs_(path) : std::nullopt;
    if (!text && at) Fail(*at, "prefab '" + path + "' not found");
    if (!text) throw BuildError(Here() + ": prefab '" + path + "' not found");
    frames_.push_back({path, {}});
    documents_.push_back(ParseDocument(*text, "prefab"));
    CheckMembers(documents_.back(), {"format", "version", "root"});
    frames_.pop_back();
    // Entered only after parsing and the member check have passed, so a cached document needs
    // neither again. The size is stored because the text itself is dropped.
    cached = prefabDocuments_.emplace(path, PrefabDocument{&documents_.back(), text->size()}).first;
  }
  // Charged for each instance, cached or not: a 1000-byte prefab placed 50 times adds 50000. This
  // bounds the work done and not just the text read.
  CountBytes(cached->second.bytes, at);
  frames_.push_back({path, {}});
  const JsonValue& doc = *cached->second.document;
  const JsonValue& rootEntry = Member(doc, "root");
  if (!rootEntry.IsObject()) Fail(rootEntry, "\"root\" must be an object");
  Scope& inner = scopes_.emplace_back();
  // Counts the prefabs being read right now, one inside the other, and not the total.
  // ReadPrefabInstance checks it, which is what ends a prefab that contains itself.
  ++prefabNesting_;
  // `depth` carries on from the outer file, so the limit on object depth holds across prefab
  // borders.
  GameObject& root = ReadObject(rootEntry, parent, inner, depth);
  --prefabNesting_;
  frames_.pop_back();
  return {&root, &inner};
}

// Registers an object or a component under its id; both share one set of names per scope. An
// absent id is fine, but an empty or repeated one fails, so an id never changes its meaning within
// a scope.
void SceneFileBuild::AddId(Scope& scope, const JsonValue& id, Object& object) {
  if (id.IsNull()) return;
  if (!id.IsString() || id.AsString().empty()) Fail(id, "an id is a non-empty string");
  if (!scope.ids.emplace(id.AsString(), &object).second) Fail(id, "duplicate id \"" + id.AsString() + "\"");
}

// Creates the object, attaches it to its parent, applies its settings, adds its components and
// only then reads its children. A child therefore finds its parent already placed and equipped.
// Roots have depth 0, so depth equal to maxObjectDepth is still accepted.
GameObject& SceneFileBuild::ReadObject(const JsonValue& entry, Transform* parent, Scope& scope, int depth) {
  if (!entry.IsObject()) Fail(entry, "an object entry must be a JSON object");
  if (depth > limits_.maxObjectDepth)
    Fail(entry, "objects nested deeper than " + std::to_string(limits_.maxObjectDepth) + " levels");
  // A prefab instance counts once for its entry here and again for the objects in its file: an
  // instance of a three-object prefab adds four.
  if (++objectCount_ > limits_.maxObjects) Fail(entry, "more than " + std::to_string(limits_.maxObjects) + " objects");
  // Has to come before CheckMembers, because an instance entry allows a different set of members.
  if (entry.Find("prefab")) return ReadPrefabInstance(entry, parent, scope, depth);
  CheckMembers(entry, {"id", "name", "active", "layer", "tag", "transform", "components", "children"});

  const JsonValue& name = Member(entry, "name");
  if (!name.IsNull() && !name.IsString()) Fail(name, "\"name\" must be a string");
  std::string objectName = name.IsString() ? name.AsString() : "GameObject";
  // The transform's type must be known now, as the transform is handed over at creation.
  // ReadTransform later only checks the type and fills in the values.
  GameObject& object =
      TransformTypeOf(Member(entry, "transform"))
          ? GameObject::Create(std::move(objectName), TransformTypeOf(Member(entry, "transform"))->make())
          : GameObject::Create(std::move(objectName));
  if (holdNextObject_) {
    // Kept inactive from before its first component until the whole instance is complete.
    holdNextObject_ = false;
    // Remembered so that ApplyObjectSettings stores an "active" member for this object instead of
    // applying it.
    held_ = &object;
    object.SetActive(false);
  }
  if (parent)
    object.GetTransform().SetParent(parent, false);
  else
    roots_.push_back(&object);
  // From here on errors name this object; those raised earlier in this call name its parent.
  frames_.back().objectPath.push_back(object.Name());

  AddId(scope, Member(entry, "id"), object);
  ApplyObjectSettings(entry, object);
  // Comes after the settings, so the object has its layer, tag, pose and active state before its
  // first component is added.
  ReadComponents(Member(entry, "components"), object, scope);
  const JsonValue& children = Member(entry, "children");
  if (!children.IsNull() && !children.IsArray()) Fail(children, "\"children\" must be an array of objects");
  for (const JsonValue& child : children.Items()) ReadObject(child, &object.GetTransform(), scope, depth + 1);

  frames_.back().objectPath.pop_back();
  return object;
}

// Changes only what the entry mentions. For a prefab instance this runs a second time on the root,
// after the prefab's own values, so the instance wins where it says something and the prefab's
// values stay elsewhere.
void SceneFileBuild::ApplyObjectSettings(const JsonValue& entry, GameObject& object) {
  if (const JsonValue* name = entry.Find("name")) {
    if (!name->IsString()) Fail(*name, "\"name\" must be a string");
    object.SetName(name->AsString());
  }
  if (const JsonValue* active = entry.Find("active")) {
    if (!active->IsBool()) Fail(*active, "\"active\" must be true or false");
    // The held root must stay inactive until the build is over, so the wish is only recorded. If
    // an instance entry also sets "active", it comes later and replaces the prefab's value.
    if (&object == held_)
      heldActive_ = active->AsBool();
    else
      object.SetActive(active->AsBool());
  }
  if (const JsonValue* layer = entry.Find("layer")) {
    int number = -1;
    if (layer->IsString()) {
      number = LayerMask::NameToLayer(layer->AsString());
      if (number < 0) Fail(*layer, "there is no layer named '" + layer->AsString() + "'");
    } else if (layer->IsInteger() && layer->AsNumber() >= 0 && layer->AsNumber() < kLayerCount) {
      number = static_cast<int>(layer->AsNumber());
    } else {
      Fail(*layer, "\"layer\" must be a layer name or an integer from 0 to 31");
    }
    object.SetLayer(number);
  }
  if (const JsonValue* tag = entry.Find("tag")) {
    if (!tag->IsString()) Fail(*tag, "\"tag\" must be a string");
    object.SetTag(tag->AsString());
  }
  if (const JsonValue* transform = entry.Find("transform")) ReadTransform(*transform, object.GetTransform());
}

// Null means just one thing: no type was named, so a plain transform will do. A type that is
// unknown or has no TransformFactory throws instead.
const TransformFactory* SceneFileBuild::TransformTypeOf(const JsonValue& value) const {
  const JsonValue* typeName = value.IsObject() ? value.Find("type") : nullptr;
  if (!typeName) return nullptr;
  if (!typeName->IsString()) Fail(*typeName, "a transform's \"type\" must be a type name");
  const TypeInfo* type = Types::FindIncludingFormerNames(typeName->AsString());
  const TransformFactory* factory = type ? type->GetAttribute<TransformFactory>() : nullptr;
  if (!factory) Fail(*typeName, "unknown transform type '" + typeName->AsString() + "'");
  return factory;
}

// Applies a transform entry to an existing transform, either one just created for it or one that
// came with a prefab.
void SceneFileBuild::ReadTransform(const JsonValue& value, Transform& transform) {
  if (!value.IsObject()) Fail(value, "\"transform\" must be an object");
  CheckMembers(value, {"type", "position", "rotation", "scale", "fields"});
  const TypeInfo* type = &Types::Of<Transform>();
  if (const JsonValue* typeName = value.Find("type")) {
    // Called for its checks alone: once it returns, the lookup below cannot give null.
    TransformTypeOf(value);
    type = Types::FindIncludingFormerNames(typeName->AsString());
    // Matters for prefab instances, where the transform was made from the prefab's entry and can
    // differ from the type named here.
    if (!ObjectAs(&transform, *type).object)
      Fail(*typeName, "the object's transform is not a '" + typeName->AsString() + "'");
  }
  // Checks all three elements before returning, so a bad third number never leaves a half-written
  // vector. `key` is used only in the messages.
  auto triple = [this](const JsonValue& v, const char* key) {
    if (!v.IsArray() || v.Items().size() != 3) Fail(v, std::string("\"") + key + "\" must be an array of 3 numbers");
    float out[3];
    for (int i = 0; i < 3; ++i) {
      const JsonValue& n = v.Items()[static_cast<std::size_t>(i)];
      if (!n.IsNumber()) Fail(n, std::string("\"") + key + "\" must be an array of 3 numbers");
      out[i] = static_cast<float>(n.AsNumber());
    }
    return Vector3(out[0], out[1], out[2]);
  };
  if (const JsonValue* p = value.Find("position")) transform.SetLocalPosition(triple(*p, "position"));
  if (const JsonValue* r = value.Find("rotation")) transform.SetLocalEulerAngles(triple(*r, "rotation"));
  if (const JsonValue* s = value.Find("scale")) transform.SetLocalScale(triple(*s, "scale"));
  // Read after the pose, so that what the type derives from it (an anchored position) wins.
  if (const JsonValue* fields = value.Find("fields")) {
    // Without a "type", `type` is still the plain Transform, and the fields would be matched
    // against the wrong description.
    if (!value.Find("type")) Fail(*fields, "transform \"fields\" need the transform's \"type\"");
    ReadFields(*type, dynamic_cast<void*>(&transform), *fields, scopes_.emplace_back());
  }
  // The position is stored as text now, because frames_ will have moved on by the time built_ is
  // used.
  built_.push_back({&transform, Here() + ": transform"});
}

// Adds the components in file order. Each one gets its id and enabled state before its fields are
// read.
void SceneFileBuild::ReadComponents(const JsonValue& list, GameObject& object, Scope& scope) {
  if (list.IsNull()) return;
  if (!list.IsArray()) Fail(list, "\"components\" must be an array");
  for (const JsonValue& entry : list.Items()) {
    if (!entry.IsObject()) Fail(entry, "a component entry must be a JSON object");
    CheckMembers(entry, {"type", "id", "enabled", "fields"});
    const JsonValue& typeName = Member(entry, "type");
    if (!typeName.IsString()) Fail(typeName, "a component needs a \"type\" name");
    const TypeInfo* type = Types::FindIncludingFormerNames(typeName.AsString());
    // A name that is unknown and a type that is not a component end in the same error, as both
    // leave no factory.
    const ComponentFactory* factory = type ? type->GetAttribute<ComponentFactory>() : nullptr;
    if (!factory) Fail(typeName, "unknown component type '" + typeName.AsString() + "'");
    Component& component = factory->add(object);
    AddId(scope, Member(entry, "id"), component);
    if (const JsonValue* enabled = entry.Find("enabled")) {
      if (!enabled->IsBool()) Fail(*enabled, "\"enabled\" must be true or false");
      component.SetEnabled(enabled->AsBool());
    }
    // The factory made exactly `type`, so the most derived object is the one its fields describe.
    if (const JsonValue* fields = entry.Find("fields"))
      ReadFields(*type, dynamic_cast<void*>(&component), *fields, scope);
    built_.push_back({&component, Here() + ": component '" + typeName.AsString() + "'"});
  }
}

// Builds the prefab first and then lays the entry's settings and overrides over it. The entry has
// no "components" or "children"; values inside the prefab are changed through "overrides".
GameObject& SceneFileBuild::ReadPrefabInstance(const JsonValue& entry, Transform* parent, Scope& scope, int depth) {
  CheckMembers(entry, {"prefab", "id", "name", "active", "layer", "tag", "transform", "overrides"});
  const JsonValue& path = Member(entry, "prefab");
  if (!path.IsString()) Fail(path, "\"prefab\" must be a resource path");
  // With a limit of 2, an instance in a scene file is read at nesting 0 and one inside it at 1; a
  // third level meets 2 and fails.
  if (prefabNesting_ >= limits_.maxPrefabNesting)
    Fail(path, "prefabs nested deeper than " + std::to_string(limits_.maxPrefabNesting) + " levels (does '" +
                   path.AsString() + "' contain itself?)");
  const std::size_t rootCount = roots_.size();
  PrefabContents contents = ReadPrefabFile(path.AsString(), parent, depth, &path);
  GameObject& root = *contents.root;
  // A top-level instance stays one of this file's roots, listed once.
  roots_.resize(rootCount);
  if (!parent) roots_.push_back(&root);

  frames_.back().objectPath.push_back(root.Name());
  const JsonValue& id = Member(entry, "id");
  AddId(scope, id, root);
  // Makes the prefab's ids reachable from this file under the instance's id: "hinge" in an
  // instance "door" becomes "door/hinge", and a nested "lock/pin" becomes "door/lock/pin". Without
  // an id on the instance, its inner ids do not enter this scope. A name already registered keeps
  // its object.
  if (id.IsString())
    for (const auto& [innerId, object] : contents.scope->ids) scope.ids.emplace(id.AsString() + "/" + innerId, object);
  ApplyObjectSettings(entry, root);
  if (const JsonValue* overrides = entry.Find("overrides")) ApplyOverrides(*overrides, root, *contents.scope, scope);
  frames_.back().objectPath.pop_back();
  return root;
}

// Writes field values into objects the prefab has already built, in list order. Nothing is added
// to built_ here, because the components were listed when the prefab was read.
void SceneFileBuild::ApplyOverrides(const JsonValue& list, GameObject& root, const Scope& inner, const Scope& outer) {
  if (!list.IsArray()) Fail(list, "\"overrides\" must be an array");
  // Override values may refer to the prefab's objects and to the file's.
  Scope& values = scopes_.emplace_back();
  // The prefab comes first, so an id that both files use means the prefab's object.
  values.fallbacks = {&inner, &outer};
  for (const JsonValue& entry : list.Items()) {
    if (!entry.IsObject()) Fail(entry, "an override must be a JSON object");
    CheckMembers(entry, {"target", "component", "fields"});
    const JsonValue& target = Member(entry, "target");
    // An override without a "target" is meant for the instance's root.
    Object* object = &root;
    if (target.IsString()) {
      object = inner.Find(target.AsString());
      if (!object) Fail(target, "the prefab has no object with id \"" + target.AsString() + "\"");
    } else if (!target.IsNull()) {
      Fail(target, "\"target\" must be an id inside the prefab");
    }
    const JsonValue& typeName = Member(entry, "component");
    if (!typeName.IsString()) Fail(typeName, "an override names its \"component\" type");
    const TypeInfo* wanted = Types::FindIncludingFormerNames(typeName.AsString());
    if (!wanted) Fail(typeName, "unknown component type '" + typeName.AsString() + "'");
    // Yields a pointer that belongs to `wanted`, so the address and the type given to ReadFields
    // below describe the same thing.
    const ObjectRef component = ObjectAs(object, *wanted);
    if (!component.object) Fail(typeName, "the override target has no component '" + typeName.AsString() + "'");
    const JsonValue& fields = Member(entry, "fields");
    if (!fields.IsObject()) Fail(fields, "an override needs \"fields\"");
    ReadFields(*wanted, component.object, fields, values);
  }
}

}  // namespace Engine
