/*
 * Runs one build per call: a fresh SceneFileBuild makes the objects, Resolve then links their
 * references, and a call succeeds only when both get through. Failures arrive as exceptions and
 * leave as text in `error`. The two calls that make game objects then destroy the build's roots
 * before returning.
 */
#include "engine/scene/SceneFile.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneFileBuild.h"

namespace Engine {

namespace {

// Nothing of a failed build may stay: its objects never woke, so they go without callbacks.
void Discard(const SceneFileBuild& build) {
  for (GameObject* root : build.Roots()) Object::Destroy(root);
}

}  // namespace

SceneFileReader::SceneFileReader(PrefabTextSource prefabs, SceneFileLimits limits)
    : prefabs_(std::move(prefabs)), limits_(limits) {}

bool SceneFileReader::BuildScene(std::string_view fileName, std::string_view text, std::string& error) {
  SceneFileBuild build(prefabs_, limits_);
  try {
    build.BuildScene(fileName, text);
    build.Resolve();
    return true;
  } catch (const BuildError& e) {
    error = e.what();
  } catch (const std::exception& e) {
    // A BuildError already names the file in its message; other exceptions know nothing of it, so
    // the name is put in front here.
    error = std::string(fileName) + ": " + e.what();
  }
  Discard(build);
  return false;
}

std::shared_ptr<void> SceneFileReader::ReadAsset(std::string_view fileName, std::string_view text,
                                                 const TypeInfo& expected, const TypeInfo*& made, std::string& error) {
  SceneFileBuild build(prefabs_, limits_);
  try {
    std::shared_ptr<void> object = build.BuildAsset(fileName, text, expected, made);
    build.Resolve();
    return object;
  } catch (const BuildError& e) {
    error = e.what();
  } catch (const std::exception& e) {
    error = std::string(fileName) + ": " + e.what();
  }
  return nullptr;
}

GameObject* SceneFileReader::InstantiatePrefab(std::string_view resourcePath, Transform* parent, std::string& error) {
  SceneFileBuild build(prefabs_, limits_);
  GameObject* root = nullptr;
  bool active = true;
  try {
    root = &build.BuildPrefab(resourcePath, parent, active);
    build.Resolve();
    // Comes after Resolve because the root is held inactive until then: activating it earlier
    // would run creation callbacks on components whose references are still empty.
    root->SetActive(active);
    return root;
  } catch (const BuildError& e) {
    error = e.what();
  } catch (const std::exception& e) {
    error = std::string(resourcePath) + ": " + e.what();
  }
  Discard(build);
  return nullptr;
}

}  // namespace Engine
