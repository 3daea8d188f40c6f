#pragma once
// A component that appends "<object>.<callback>" to a shared log for each callback it gets, and
// runs an optional action on a chosen callback; plus a helper that runs whole frames.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace SceneTest {

using Log = std::vector<std::string>;

class Recorder : public Engine::Component {
 public:
  static inline Log* log = nullptr;
  std::map<std::string, std::function<void(Recorder&)>> on;

  void Awake() override { Record("Awake"); }
  void OnEnable() override { Record("OnEnable"); }
  void Start() override { Record("Start"); }
  void FixedUpdate() override { Record("FixedUpdate"); }
  void Update() override { Record("Update"); }
  void LateUpdate() override { Record("LateUpdate"); }
  void OnDisable() override { Record("OnDisable"); }
  void OnDestroy() override { Record("OnDestroy"); }
  void OnApplicationPause(bool paused) override { Record(paused ? "Pause" : "Resume"); }
  void OnApplicationQuit() override { Record("Quit"); }

 private:
  void Record(const std::string& callback) {
    if (log) log->push_back(Name() + "." + callback);
    // Copied first: the action may replace the map entry that holds it.
    if (auto it = on.find(callback); it != on.end()) {
      auto action = it->second;
      action(*this);
    }
  }
};

// One frame as the main loop runs it, with one fixed step.
inline void Frame(Engine::SceneManager& scenes, int fixedSteps = 1) {
  for (int i = 0; i < fixedSteps; ++i) scenes.FixedUpdate();
  scenes.Update();
  scenes.LateUpdate();
  scenes.PreRender();
  scenes.Render();
  scenes.EndOfFrame();
}

// An object with a recorder, optionally under a parent.
inline Recorder& MakeRecorded(const std::string& name, Engine::GameObject* parent = nullptr, bool active = true) {
  Engine::GameObject& object = Engine::GameObject::Create(name);
  object.SetActive(active);
  if (parent) object.GetTransform().SetParent(&parent->GetTransform(), false);
  return object.AddComponent<Recorder>();
}

}  // namespace SceneTest
