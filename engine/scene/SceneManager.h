#pragma once
// The scene system: owns every scene and object, loads scenes by name from a scene source, and
// drives the component callbacks as the main loop's frame system.
//
// Per frame (the whole order, with the platform's part, is on MainLoop):
//   FixedUpdate (0..n times)  pending Starts, FixedUpdate of every started component, the
//                             Simulation slot, routines waiting for a fixed step
//   Update                    asynchronous loads/unloads asked for in an earlier frame, pending
//                             Starts, Update, routines waiting for a frame or for time, then the
//                             Motion slot
//   LateUpdate                LateUpdate
//   PreRender                 objects and components destroyed so far get OnDisable and OnDestroy
//                             and are freed (handles to them read null from then on); then the
//                             pre-render slots, Interpolation to Audio
//   Render                    the Render slot
//   EndOfFrame                routines waiting for the end of the frame; then what was destroyed
//                             since PreRender goes the same way
//
// A scene load builds the new scene without callbacks; on success (single mode) the other scenes
// are unloaded first, so their OnDisable/OnDestroy run before the new scene's Awake. Then Awake and
// OnEnable run over the new scene, then SceneLoaded is raised, and Start follows before the first
// update. Objects kept with DontDestroyOnLoad live in a scene of their own that no load unloads.
//
// GameObject::Create, Object::Destroy and the other static helpers act on the current scene
// system: the most recently constructed one that is still alive.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/loop/FrameSlots.h"
#include "engine/loop/FrameSystem.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/scene/CloneReferences.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneSource.h"

namespace Engine {

class Component;
class GameObject;
class Object;
class SystemListBase;
class Transform;
struct SceneRecord;

class SceneManager final : public IFrameSystem {
 public:
  // Starts with one empty runtime scene, active, named "Untitled".
  SceneManager();
  ~SceneManager() override;
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  // The current scene system; throws std::logic_error when there is none.
  static SceneManager& Current();
  static SceneManager* CurrentOrNull();

  // --- Scenes
  void SetSceneSource(std::shared_ptr<ISceneSource> source) { source_ = std::move(source); }
  // A new empty scene, loaded, not active.
  Scene CreateScene(std::string name);
  Scene GetActiveScene() const;
  bool SetActiveScene(Scene scene);
  // Loaded scenes in load order, without the scene of the objects kept across loads.
  int SceneCount() const { return static_cast<int>(loaded_.size()); }
  Scene GetSceneAt(int index) const;
  // Invalid when no scene ever had that handle.
  Scene GetSceneByHandle(int handle) const;
  // The first loaded scene of that name; invalid when none.
  Scene GetSceneByName(std::string_view name) const;
  // Loads at once; false (reported, current scenes untouched) when the source cannot build it.
  bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  // Loads during the first Update of a later frame. Null, reported, when the source has no scene
  // of that name.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  // Unloading destroys the scene's objects at once (their final callbacks run now; memory is freed
  // at the end of the frame). The last loaded scene cannot be unloaded.
  bool UnloadScene(Scene scene);
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene scene);
  // Moves a root object, with its children, to another loaded scene.
  bool MoveGameObjectToScene(GameObject& object, Scene scene);

  Engine::Event<SceneManager, Scene, LoadSceneMode> SceneLoaded;
  Engine::Event<SceneManager, Scene> SceneUnloaded;
  Engine::Event<SceneManager, Scene, Scene> ActiveSceneChanged;  // previous, new
  // Start hooks: raised once, before the first scene load begins and after it has been loaded
  // (after its SceneLoaded, before any of its Starts).
  Engine::Event<SceneManager> BeforeFirstSceneLoad;
  Engine::Event<SceneManager> AfterFirstSceneLoad;
  // The application's pause and focus, for engine systems; raised after the components heard.
  Engine::Event<SceneManager, bool> ApplicationPauseChanged;  // paused
  Engine::Event<SceneManager, bool> ApplicationFocusChanged;  // focused

  // --- Objects
  // `transform` null: a plain Transform.
  GameObject& CreateGameObject(std::string name, std::unique_ptr<Transform> transform = nullptr);
  GameObject& Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays);
  void Destroy(Object& object);
  void DontDestroyOnLoad(GameObject& object);
  // Components under the loaded scenes' roots (kept objects last) for which match holds.
  std::vector<Component*> FindComponents(bool (*match)(const Component*), bool includeInactive, bool firstOnly) const;
  std::vector<GameObject*> AllRoots() const;
  std::size_t ObjectCount() const { return objects_.size(); }
  // Runs `build` with the objects it makes going to a scene of their own that is never loaded:
  // templates (prefabs loaded as resources) get no callbacks, no lookup finds them and no load
  // unloads them; they go, as any object does, through Destroy.
  GameObject* BuildTemplate(const std::function<GameObject*()>& build);

  // --- Engine systems
  // The slots of the frame where engine systems run (see FrameSlots.h).
  FrameSlots& Slots() { return slots_; }
  // Called by SystemList itself.
  void AddSystemList(SystemListBase& list);
  void RemoveSystemList(SystemListBase& list);

  // --- Frame system
  void FixedUpdate() override;
  void Update() override;
  void LateUpdate() override;
  void PreRender() override;
  void Render() override;
  void EndOfFrame() override;
  void ApplicationPause(bool paused) override;
  void ApplicationFocus(bool focused) override;
  void ApplicationQuit() override;

  Lifecycle& GetLifecycle() { return lifecycle_; }
  SceneRecord* Record(int handle) const;

 private:
  struct PendingOperation {
    std::shared_ptr<AsyncOperation> operation;
    bool load = true;
    std::string name;
    LoadSceneMode mode = LoadSceneMode::Single;
    Scene scene;
    long long frame = 0;
  };

  SceneRecord& NewRecord(std::string name, std::string path, bool loaded);
  Scene ToScene(const SceneRecord& record) const;
  GameObject& NewObject(std::string name, SceneRecord& scene, Transform* parent, std::unique_ptr<Transform> transform);
  void CopyInto(const GameObject& source, GameObject& target, CloneMap& clones);
  void SetActiveRecord(SceneRecord* record);
  void UnloadRecord(SceneRecord& record);
  void MarkForDestroy(GameObject& root);
  // Delivers the final callbacks now and buries the hierarchy for freeing at the end of the frame.
  void DestroyHierarchyNow(GameObject& root);
  void DestroyComponentNow(Component& component);
  void ProcessDestroyQueues();
  void FreeBuried();
  void RunPendingOperations();
  SceneRecord& PersistentRecord();
  void Detach(GameObject& object);

  static SceneManager* current_;
  SceneManager* previous_ = nullptr;

  FrameSlots slots_;
  Lifecycle lifecycle_;
  std::shared_ptr<ISceneSource> source_;
  std::vector<std::unique_ptr<SceneRecord>> records_;
  std::vector<SceneRecord*> loaded_;
  SceneRecord* active_ = nullptr;
  SceneRecord* persistent_ = nullptr;
  SceneRecord* templates_ = nullptr;
  SceneRecord* buildTarget_ = nullptr;
  int nextHandle_ = 1;
  bool firstLoadDone_ = false;
  long long frame_ = 0;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Handle<Component>> componentDestroyQueue_;
  std::vector<GameObject*> buried_;
  std::vector<std::unique_ptr<Component>> buriedComponents_;
  std::vector<PendingOperation> pending_;
};

}  // namespace Engine
