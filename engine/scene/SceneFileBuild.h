#pragma once
// One run of the scene file reader: the objects it has made, the ids it knows and the references
// it resolves at the end. Errors are thrown as BuildError and caught by SceneFileReader, which then
// discards every object made.

#include <deque>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DataFileJson.h"
#include "engine/scene/SceneFile.h"

namespace Engine {

class Component;
class EventBindings;
struct AssetRefType;
class GameObject;
class Object;
class PointerOps;
class Transform;
class TypeInfo;
struct HandleType;
struct TransformFactory;

struct BuildError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class SceneFileBuild {
 public:
  SceneFileBuild(const PrefabTextSource& prefabs, const SceneFileLimits& limits) : prefabs_(prefabs), limits_(limits) {}

  // Reads the document of a scene file and builds its objects; throws BuildError.
  void BuildScene(std::string_view fileName, std::string_view text);
  // Builds a prefab instance held inactive; the caller activates it as `active` says once its
  // references are resolved. Throws BuildError.
  GameObject& BuildPrefab(std::string_view resourcePath, Transform* parent, bool& active);
  // Reads a data asset file into a new object of its type, which must be `expected` or derive
  // from it; `made` is that type. Throws BuildError.
  std::shared_ptr<void> BuildAsset(std::string_view fileName, std::string_view text, const TypeInfo& expected,
                                   const TypeInfo*& made);
  // Resolves every reference, binding and resource reference, then asks each built component to
  // validate itself; throws BuildError.
  void Resolve();
  const std::vector<GameObject*>& Roots() const { return roots_; }

 private:
  // Ids of one file, or of one prefab instance.
  struct Scope {
    std::map<std::string, Object*, std::less<>> ids;
    std::vector<const Scope*> fallbacks;  // searched in order when an id is not here
    Object* Find(std::string_view id) const;
  };
  struct PendingReference {
    void* handle;
    const HandleType* type;
    std::string id;
    const Scope* scope;
    std::string where;
  };
  struct PendingAsset {
    void* ref;
    const AssetRefType* type;
    bool optional;
    std::string where;
  };
  struct BuiltComponent {
    Component* component;
    std::string where;
  };
  struct PendingBindings {
    EventBindings* bindings;
    const JsonValue* entries;
    const Scope* scope;
    std::string where;
  };
  // Where the reader is, for messages: file, object path, JSON position.
  struct Frame {
    std::string file;
    std::vector<std::string> objectPath;
  };

  struct PrefabContents {
    GameObject* root;
    Scope* scope;
  };

  // --- objects (SceneFileObjects.cpp)
  JsonValue ParseDocument(std::string_view text, std::string_view format);
  // Counts `bytes` more text built from; fails past the limit.
  void CountBytes(std::size_t bytes, const JsonValue* at);
  // `at` (may be null) is where the file was named, for messages.
  PrefabContents ReadPrefabFile(const std::string& path, Transform* parent, int depth, const JsonValue* at);
  GameObject& ReadObject(const JsonValue& entry, Transform* parent, Scope& scope, int depth);
  GameObject& ReadPrefabInstance(const JsonValue& entry, Transform* parent, Scope& scope, int depth);
  void ApplyObjectSettings(const JsonValue& entry, GameObject& object);
  void ReadTransform(const JsonValue& value, Transform& transform);
  // The factory of the transform type an object entry's "transform" names; null when it names none.
  const TransformFactory* TransformTypeOf(const JsonValue& value) const;
  void ReadComponents(const JsonValue& list, GameObject& object, Scope& scope);
  void ApplyOverrides(const JsonValue& list, GameObject& root, const Scope& inner, const Scope& outer);
  void AddId(Scope& scope, const JsonValue& id, Object& object);

  // --- values (SceneFileFields.cpp)
  void ReadFields(const TypeInfo& type, void* object, const JsonValue& fields, const Scope& scope);
  // `name` is the field's own name (with its index in a list); `path` that of the record holding
  // it from the component ("" for the component's own fields).
  void ReadValue(const TypeInfo& type, void* address, const JsonValue& value, const Scope& scope, std::string_view name,
                 std::string_view path);
  // `path` names the record from the component ("" for the component's own fields).
  void ReadRecord(const TypeInfo& type, void* object, const JsonValue& value, const Scope& scope,
                  std::string_view path);
  // An object held by shared pointer, written inline as an object of its fields; null empties it.
  void ReadHeld(const PointerOps& pointer, void* address, const JsonValue& value, const Scope& scope,
                std::string_view name, std::string_view path);
  void ResolveBindings(const PendingBindings& pending);

  [[noreturn]] void Fail(const JsonValue& at, const std::string& message) const;
  std::string Here() const;
  // Rejects members of `entry` not in `allowed`.
  void CheckMembers(const JsonValue& entry, std::initializer_list<std::string_view> allowed) const;

  const PrefabTextSource& prefabs_;
  const SceneFileLimits& limits_;
  std::vector<Frame> frames_;
  std::deque<Scope> scopes_;
  std::deque<JsonValue> documents_;  // prefab documents stay alive until references are resolved
  struct PrefabDocument {
    const JsonValue* document;
    std::size_t bytes;
  };
  std::map<std::string, PrefabDocument, std::less<>> prefabDocuments_;  // each prefab parsed once
  std::size_t bytesBuilt_ = 0;
  std::vector<PendingReference> references_;
  std::vector<PendingBindings> bindings_;
  std::vector<PendingAsset> assets_;
  std::vector<BuiltComponent> built_;
  std::vector<GameObject*> roots_;
  std::size_t objectCount_ = 0;
  int prefabNesting_ = 0;
  int propertyDepth_ = 0;
  bool holdNextObject_ = false;
  GameObject* held_ = nullptr;  // the instance root kept inactive while it is built
  bool heldActive_ = true;      // what its file asks for
};

}  // namespace Engine
