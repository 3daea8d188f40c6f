#pragma once
// Prefabs as resources: Resources::Load<GameObject>("Prefabs/Car") reads Prefabs/Car.json (a
// prefab file, see SceneFile.h) into a template, one per path while it is held:
//
//   Engine::RegisterPrefabKind();
//   std::shared_ptr<Engine::GameObject> car = Engine::Resources::Load<Engine::GameObject>("Prefabs/Car");
//   Engine::GameObject& mine = Engine::Object::Instantiate(*car);
//   std::shared_ptr<Wheel> wheel = Engine::Resources::Load<Wheel>("Prefabs/Car");  // of the same template
//
// The template lives in no scene: it gets no callbacks, no lookup finds it and no scene load
// removes it; its instances are ordinary objects of the active scene. It is destroyed when the
// last holder lets it go, and with the scene system that made it (holders must not outlive that).
// Prefabs that it instantiates are read from the same sources as every resource.

#include <memory>
#include <string>

#include "engine/resources/Resources.h"

namespace Engine {

class GameObject;

// Builds the template of a prefab file; null with the reason (no scene system, a bad file).
std::shared_ptr<GameObject> ReadPrefabTemplate(const ResourceFile& file, std::string& error);

// Registers GameObject as the prefab resource kind (".json").
void RegisterPrefabKind();

}  // namespace Engine
