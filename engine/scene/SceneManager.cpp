/*
 * Keeps the scene records, their root lists, the loaded list and the active scene in step, and
 * passes each phase of the frame on to the lifecycle and the slots. A Scene is only a manager and
 * a handle; Record turns the handle back into a SceneRecord, which stays in records_ after
 * unloading, marked as unloaded. A load builds into a fresh record and touches the loaded scenes
 * only once that has succeeded. Asynchronous requests wait in pending_ for an Update of a later
 * frame. Loops that may run callbacks work on copies of the lists, since a callback can change the
 * originals.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Diagnostics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneRecord.h"

namespace Engine {

SceneManager* SceneManager::current_ = nullptr;

// Managers form a stack through previous_: the newest becomes current, and its destructor brings
// the one before it back.
SceneManager::SceneManager() : previous_(current_) {
  current_ = this;
  SceneRecord& first = NewRecord("Untitled", "", true);
  loaded_.push_back(&first);
  active_ = &first;
}

SceneManager::~SceneManager() {
  // Final callbacks for everything still alive, while the whole world is still in place.
  for (SceneRecord* record : std::vector<SceneRecord*>(loaded_)) UnloadRecord(*record);
  if (persistent_) UnloadRecord(*persistent_);
  if (templates_) {
    for (GameObject* root : templates_->roots) MarkForDestroy(*root);
    for (GameObject* root : std::vector<GameObject*>(templates_->roots)) DestroyHierarchyNow(*root);
  }
  // Deals with what the final callbacks above have queued, before the objects themselves are
  // freed.
  ProcessDestroyQueues();
  FreeBuried();
  objects_.clear();
  // When a newer manager is current, it stays current.
  if (current_ == this) current_ = previous_;
}

SceneManager& SceneManager::Current() {
  if (!current_) throw std::logic_error("no scene system exists: construct an Engine::SceneManager first");
  return *current_;
}

SceneManager* SceneManager::CurrentOrNull() { return current_; }

// The only place that issues handles. The counter starts at 1 and each handle comes with one
// appended record, which is what lets Record index directly. Records are held by pointer, so
// references to them survive the growth of records_.
SceneRecord& SceneManager::NewRecord(std::string name, std::string path, bool loaded) {
  auto record = std::make_unique<SceneRecord>();
  record->handle = nextHandle_++;
  record->name = std::move(name);
  record->path = std::move(path);
  record->loaded = loaded;
  records_.push_back(std::move(record));
  return *records_.back();
}

// Handle 3 gives index 2; zero, negative and not yet issued handles give null. An unloaded scene
// is still returned, so callers have to check its state.
SceneRecord* SceneManager::Record(int handle) const {
  if (handle <= 0) return nullptr;
  // Handles are issued in order, so the record sits at handle - 1.
  const auto index = static_cast<std::size_t>(handle - 1);
  return index < records_.size() ? records_[index].get() : nullptr;
}

Scene SceneManager::ToScene(const SceneRecord& record) const { return Scene(this, record.handle); }

Scene SceneManager::CreateScene(std::string name) {
  SceneRecord& record = NewRecord(std::move(name), "", true);
  loaded_.push_back(&record);
  return ToScene(record);
}

Scene SceneManager::GetActiveScene() const { return active_ ? ToScene(*active_) : Scene(); }

bool SceneManager::SetActiveScene(Scene scene) {
  SceneRecord* record = Record(scene.GetHandle());
  // The scene of kept objects is refused although it is loaded, so it can never become the active
  // one.
  if (!record || !record->Live() || record == persistent_) {
    Diagnostics::Warning("SetActiveScene: scene '" + std::string(scene.Name()) + "' is not loaded");
    return false;
  }
  SetActiveRecord(record);
  return true;
}

// Switches before raising the event, so a handler that asks for the active scene gets the new one.
// A null record means that no scene is active, and handlers then receive an invalid Scene. Setting
// the same record again raises nothing.
void SceneManager::SetActiveRecord(SceneRecord* record) {
  if (record == active_) return;
  const Scene previous = active_ ? ToScene(*active_) : Scene();
  active_ = record;
  ActiveSceneChanged.Raise(previous, record ? ToScene(*record) : Scene());
}

Scene SceneManager::GetSceneAt(int index) const {
  if (index < 0 || index >= SceneCount()) return Scene();
  return ToScene(*loaded_[static_cast<std::size_t>(index)]);
}

Scene SceneManager::GetSceneByHandle(int handle) const {
  const SceneRecord* record = Record(handle);
  return record ? ToScene(*record) : Scene();
}

Scene SceneManager::GetSceneByName(std::string_view name) const {
  for (SceneRecord* record : loaded_)
    if (record->name == name) return ToScene(*record);
  return Scene();
}

bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
  const bool first = !firstLoadDone_;
  if (first) {
    // Set before the event, so a handler that loads a scene itself does not raise it a second
    // time.
    firstLoadDone_ = true;
    BeforeFirstSceneLoad.Raise();
  }
  if (!source_) {
    Diagnostics::Error("Scene '" + std::string(name) + "' could not be loaded: no scene source is set");
    return false;
  }
  SceneRecord& record = NewRecord(std::string(name), std::string(name), false);
  const Scene scene = ToScene(record);
  std::string error;
  bool built = false;
  // Saved and put back afterwards, also when the build throws, so that a load started inside
  // another build returns to the outer target.
  SceneRecord* outerTarget = buildTarget_;
  buildTarget_ = &record;
  try {
    built = source_->BuildScene(name, scene, error);
  } catch (...) {
    // An exception from the source becomes error text and takes the same path as a plain failure.
    error = Diagnostics::CurrentExceptionText();
  }
  buildTarget_ = outerTarget;
  if (!built) {
    Diagnostics::Error("Scene '" + std::string(name) +
                       "' could not be loaded: " + (error.empty() ? std::string("the scene source failed") : error));
    // Never awoken, so discarding it delivers no callbacks.
    record.unloaded = true;
    // The record never entered loaded_, so only its roots have to go; the scenes already loaded
    // are not affected.
    for (GameObject* root : std::vector<GameObject*>(record.roots)) DestroyHierarchyNow(*root);
    record.roots.clear();
    return false;
  }
  // The new record is not in loaded_ yet, so this unloads just the others. The active scene moves
  // along on the way: with A (active) and B loaded, handlers see A to B, B to none, and then none
  // to the new scene.
  if (mode == LoadSceneMode::Single)
    for (SceneRecord* other : std::vector<SceneRecord*>(loaded_)) UnloadRecord(*other);
  record.loaded = true;
  loaded_.push_back(&record);
  if (mode == LoadSceneMode::Single || !active_) SetActiveRecord(&record);
  // Comes after the switch of the active scene, so callbacks run from here already find the new
  // scene active.
  for (GameObject* root : std::vector<GameObject*>(record.roots)) lifecycle_.Refresh(*root);
  SceneLoaded.Raise(scene, mode);
  if (first) AfterFirstSceneLoad.Raise();
  return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
  // Checks only that the name exists now. The build can still fail later, which the caller learns
  // from the operation and not from this return value.
  if (!source_ || !source_->HasScene(name)) {
    Diagnostics::Error("Scene '" + std::string(name) + "' cannot be loaded: there is no scene of that name");
    return nullptr;
  }
  auto operation = std::make_shared<AsyncOperation>();
  pending_.push_back({operation, true, std::string(name), mode, Scene(), frame_});
  return operation;
}

bool SceneManager::UnloadScene(Scene scene) {
  SceneRecord* record = Record(scene.GetHandle());
  if (!record || !record->Live() || record == persistent_) {
    Diagnostics::Warning("UnloadScene: scene '" + std::string(scene.Name()) + "' is not loaded");
    return false;
  }
  // Applies to requests from outside only; a single-mode load and the destructor call UnloadRecord
  // directly and may empty the list.
  if (loaded_.size() == 1) {
    Diagnostics::Warning("UnloadScene: '" + record->name + "' is the last loaded scene and stays loaded");
    return false;
  }
  UnloadRecord(*record);
  return true;
}

// Checks nothing yet: a scene that is not loaded when the request runs gives a warning then, and
// the operation finishes with false.
std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene scene) {
  auto operation = std::make_shared<AsyncOperation>();
  pending_.push_back({operation, false, std::string(), LoadSceneMode::Additive, scene, frame_});
  return operation;
}

// Does nothing the second time, which matters when a callback has already unloaded a scene that a
// caller still holds in its copied list.
void SceneManager::UnloadRecord(SceneRecord& record) {
  if (record.unloaded) return;
  std::vector<GameObject*> roots = record.roots;
  // All roots are marked before the first one is destroyed, so final callbacks never run while a
  // sibling root is still unmarked.
  for (GameObject* root : roots) MarkForDestroy(*root);
  for (GameObject* root : roots) DestroyHierarchyNow(*root);
  record.roots.clear();
  record.unloaded = true;
  record.loaded = false;
  std::erase(loaded_, &record);
  // The record has already left loaded_, so front() is a different scene, or there is none.
  if (active_ == &record) SetActiveRecord(loaded_.empty() ? nullptr : loaded_.front());
  SceneUnloaded.Raise(ToScene(record));
}

void SceneManager::RunPendingOperations() {
  if (pending_.empty()) return;
  std::vector<PendingOperation> due;
  std::vector<PendingOperation> later;
  // A request made in frame 7 is due once frame_ is 8. Both lists keep the order of the requests.
  for (auto& op : pending_) (op.frame < frame_ ? due : later).push_back(std::move(op));
  // Put back before anything runs, so requests made by callbacks during the loads below land in
  // pending_ and wait for a later frame.
  pending_ = std::move(later);
  for (auto& op : due) {
    const bool ok = op.load ? LoadScene(op.name, op.mode) : UnloadScene(op.scene);
    op.operation->Finish(ok);
  }
}

bool SceneManager::MoveGameObjectToScene(GameObject& object, Scene scene) {
  SceneRecord* target = Record(scene.GetHandle());
  // Tests only `unloaded`, so a scene that is still being built is accepted as a target, and so is
  // the scene of kept objects that DontDestroyOnLoad passes.
  if (!target || target->unloaded) {
    Diagnostics::Warning("MoveGameObjectToScene: scene '" + std::string(scene.Name()) + "' is not loaded");
    return false;
  }
  if (object.GetTransform().Parent()) {
    Diagnostics::Warning("MoveGameObjectToScene: '" + object.Name() + "' is not a root object");
    return false;
  }
  if (object.scene_ == target) return true;
  std::erase(object.scene_->roots, &object);
  target->roots.push_back(&object);
  // The root list holds only the top object, but each object in the hierarchy has its own scene
  // pointer, so all of them must change.
  for (GameObject* o : CollectHierarchy(object)) o->scene_ = target;
  lifecycle_.Refresh(object);
  return true;
}

// Created on first use and never put in loaded_. That is why single-mode loads pass it by and
// SceneCount leaves it out.
SceneRecord& SceneManager::PersistentRecord() {
  if (!persistent_) persistent_ = &NewRecord("DontDestroyOnLoad", "", true);
  return *persistent_;
}

void SceneManager::DontDestroyOnLoad(GameObject& object) {
  if (object.GetTransform().Parent()) {
    Diagnostics::Warning("DontDestroyOnLoad only works for root objects; '" + object.Name() + "' has a parent");
    return;
  }
  MoveGameObjectToScene(object, ToScene(PersistentRecord()));
}

// Returns a copy, so callbacks that add or remove roots during a broadcast do not disturb the list
// being walked. Template roots are left out.
std::vector<GameObject*> SceneManager::AllRoots() const {
  std::vector<GameObject*> roots;
  for (SceneRecord* record : loaded_) roots.insert(roots.end(), record->roots.begin(), record->roots.end());
  if (persistent_) roots.insert(roots.end(), persistent_->roots.begin(), persistent_->roots.end());
  return roots;
}

void SceneManager::FixedUpdate() {
  lifecycle_.RunStarts();
  lifecycle_.RunPhase(FramePhase::FixedUpdate);
  // Runs after the components' FixedUpdate and before Simulation, so the simulation step sees the
  // results of both.
  slots_.Run(FrameSlot::FixedMotion);
  slots_.Run(FrameSlot::Simulation);
  lifecycle_.Routines().AfterFixedStep();
}

void SceneManager::Update() {
  lifecycle_.Routines().UpdateBegins();
  // Placed before RunStarts, so components of a scene loaded here get their Start ahead of their
  // first Update in this same frame.
  RunPendingOperations();
  lifecycle_.RunStarts();
  lifecycle_.RunPhase(FramePhase::Update);
  lifecycle_.Routines().AfterUpdate();
  slots_.Run(FrameSlot::Motion);
}

void SceneManager::LateUpdate() { lifecycle_.RunPhase(FramePhase::LateUpdate); }

void SceneManager::PreRender() {
  // Destroyed objects are gone before the slots below run, so the systems from Interpolation to
  // Audio do not work on them.
  ProcessDestroyQueues();
  FreeBuried();
  slots_.RunRange(FrameSlot::Interpolation, FrameSlot::Audio);
}

void SceneManager::Render() { slots_.Run(FrameSlot::Render); }

void SceneManager::EndOfFrame() {
  // Runs before the queues are processed, so what these routines destroy still goes in this frame.
  lifecycle_.Routines().AtEndOfFrame();
  ProcessDestroyQueues();
  FreeBuried();
  // Advances last: a request made by an end-of-frame routine carries the old number and is due in
  // the next Update.
  ++frame_;
}

// Hands a list that is registered late the components that already exist, whatever their active
// state. Buried objects are skipped, as they only wait to be freed.
void SceneManager::AddSystemList(SystemListBase& list) {
  std::vector<Component*> live;
  for (const auto& object : objects_)
    if (!object->buried_)
      for (const auto& c : object->components_) live.push_back(c.get());
  lifecycle_.SystemLists().Add(list, live);
}

void SceneManager::RemoveSystemList(SystemListBase& list) { lifecycle_.SystemLists().Remove(list); }

void SceneManager::ApplicationPause(bool paused) {
  lifecycle_.Broadcast(AllRoots(), "OnApplicationPause", [paused](Component& c) { c.OnApplicationPause(paused); });
  ApplicationPauseChanged.Raise(paused);
}

void SceneManager::ApplicationFocus(bool focused) {
  lifecycle_.Broadcast(AllRoots(), "OnApplicationFocus", [focused](Component& c) { c.OnApplicationFocus(focused); });
  ApplicationFocusChanged.Raise(focused);
}

// Only tells the components; nothing is unloaded here, and the final callbacks come with the
// destructor.
void SceneManager::ApplicationQuit() {
  lifecycle_.Broadcast(AllRoots(), "OnApplicationQuit", [](Component& c) { c.OnApplicationQuit(); });
}

}  // namespace Engine
