#pragma once
// A scene by value: a small handle that stays safe to keep after the scene is unloaded (it then
// reads as neither valid nor loaded). Valid but not loaded while a scene source is filling it.

#include <string>
#include <vector>

namespace Engine {

class GameObject;
class SceneManager;

enum class LoadSceneMode { Single, Additive };

class Scene {
 public:
  Scene() = default;

  bool IsValid() const;
  bool IsLoaded() const;
  // Empty for an invalid scene.
  const std::string& Name() const;
  // The scene-source path it was loaded from; empty for runtime scenes.
  const std::string& Path() const;
  int GetHandle() const { return handle_; }
  int RootCount() const;
  std::vector<GameObject*> GetRootGameObjects() const;

  friend bool operator==(const Scene& a, const Scene& b) { return a.handle_ == b.handle_; }

 private:
  friend class SceneManager;
  Scene(const SceneManager* manager, int handle) : manager_(manager), handle_(handle) {}

  const SceneManager* manager_ = nullptr;
  int handle_ = 0;
};

}  // namespace Engine
