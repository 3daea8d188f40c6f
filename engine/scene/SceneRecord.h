#pragma once
// The scene system's own data for one scene. Kept until the scene system dies, so objects being
// destroyed may still point at the record of a scene that was unloaded.

#include <string>
#include <vector>

namespace Engine {

class GameObject;

struct SceneRecord {
  int handle = 0;
  std::string name;
  std::string path;
  // False while a scene source fills the scene (its objects get no callbacks yet) and after unload.
  bool loaded = false;
  bool unloaded = false;
  std::vector<GameObject*> roots;

  bool Live() const { return loaded && !unloaded; }
};

}  // namespace Engine
