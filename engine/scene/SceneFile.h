#pragma once
// Scene and prefab files: JSON documents of objects built through the type registry. Every file is
// treated as untrusted: sizes and depths are capped, and any problem fails the whole build with a
// message naming the file and the object, leaving no object behind.
//
// Scene file:   {"format": "scene", "version": 1, "objects": [<object>...]}
// Prefab file:  {"format": "prefab", "version": 1, "root": <object>}
// <object>:     {"id": "car", "name": "Car", "active": true, "layer": 0 or "Default", "tag": "Player",
//                "transform": {"position": [x,y,z], "rotation": [x,y,z] (Euler degrees), "scale": [x,y,z],
//                              "type": "Engine.RectTransform" (a registered Transform subclass; optional),
//                              "fields": {...} (the subclass's fields, read after the pose)},
//                "components": [{"type": "Game.Speed", "id": "speed", "enabled": true,
//                                "fields": {"value": 2.5, "target": "other-id", ...}}],
//                "children": [<object>...]}
// Prefab instance, in place of an object:
//               {"prefab": "Prefabs/Car", "id": "car1", "name"/"active"/"layer"/"tag"/"transform": as above,
//                "overrides": [{"target": "<id inside the prefab; default its root>", "component": "Game.Wheel",
//                               "fields": {...}}]}
//
// Field values by type: numbers, booleans, strings, enumerations by name, lists as arrays, records
// as objects of their fields (records of numbers, like vectors and colours, also as arrays in field
// order), Handle<T> fields as the id of an object or component of the same file (an object's id
// stands for its first component of the handle's type; ids inside a prefab instance read as
// "<instance id>/<id>"), EventBindings as [{"target": id, "component": "Type" (optional), "method":
// "Name", "argument": value (optional; an id for object arguments)}], AssetRef<T> fields as a
// resource path (see AssetRef.h). References are resolved after the whole file is built; inside a
// prefab they reach only the prefab's own objects. Then each component's Validate runs; a
// problem fails the build naming the file, the object and the component.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/DataFileJson.h"

namespace Engine {

class GameObject;
class Transform;
class TypeInfo;

inline constexpr int kSceneFileVersion = 1;

struct SceneFileLimits {
  JsonLimits json;
  int maxObjectDepth = 64;  // parents above an object, prefab contents included
  std::size_t maxObjects = 100000;
  int maxPrefabNesting = 8;  // prefab instances inside prefabs
  // Text built from in one build, each prefab counted once per instance: bounds the work a small
  // file can cause through many instances of large prefabs.
  std::size_t maxTotalBytes = 64u << 20;
};

// Gives a prefab file's text by resource path; nullopt when there is none.
using PrefabTextSource = std::function<std::optional<std::string>(std::string_view resourcePath)>;

class SceneFileReader {
 public:
  explicit SceneFileReader(PrefabTextSource prefabs, SceneFileLimits limits = {});

  // Builds the objects of a scene file as roots of the scene being filled (see SceneSource.h).
  // `fileName` names the file in messages.
  bool BuildScene(std::string_view fileName, std::string_view text, std::string& error);
  // A new instance of a prefab, in the active scene or under `parent`; its creation callbacks run
  // once it is complete. Null, with the reason in `error`, when it cannot be built.
  GameObject* InstantiatePrefab(std::string_view resourcePath, Transform* parent, std::string& error);
  // Reads a data asset file, {"format": "asset", "version": 1, "type": "Game.CarConfig",
  // "fields": {...}}, into a new object of its type, which must be `expected` or derive from it
  // (`made` is set to it), with its resource references resolved. Null with the reason.
  std::shared_ptr<void> ReadAsset(std::string_view fileName, std::string_view text, const TypeInfo& expected,
                                  const TypeInfo*& made, std::string& error);

 private:
  PrefabTextSource prefabs_;
  SceneFileLimits limits_;
};

}  // namespace Engine
