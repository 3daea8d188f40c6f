#pragma once
// A bundle of resource files loaded at run time (downloaded content). The engine owns this
// interface; the assets service implements it over its archives and cache, installs its loader
// (SetLoader) and hands bundles out through an AssetBundleLoadRequest. Resources in a bundle are
// made by the same kinds as Resources::Load (see Resources.h), from the bundle's entries:
//
//   auto request = Engine::AssetBundle::LoadFromFileAsync(path);   // through the installed loader
//   ... later: if (request->IsDone()) bundle = request->Bundle();
//   auto level = bundle->Load<LevelData>("Levels/Level12");
//   for (auto& config : bundle->LoadAll<CarConfig>()) ...      // in bundle order
//   bundle->Unload(false);
//
// A bundle is one of the loaded bundles (AssetBundle::GetAllLoadedAssetBundles) from the moment
// its request is done until it is unloaded. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Event.h"
#include "engine/resources/ResourceSource.h"

namespace Engine {

class AssetBundleLoadRequest;
class IAssetBundleLoader;

class AssetBundle : public std::enable_shared_from_this<AssetBundle> {
 public:
  virtual ~AssetBundle();
  AssetBundle(const AssetBundle&) = delete;
  AssetBundle& operator=(const AssetBundle&) = delete;

  virtual const std::string& Name() const = 0;
  // Entry file names with extensions ("Levels/Level12.json"), in bundle order.
  virtual std::vector<std::string> EntryNames() const = 0;
  // The bytes of one entry; nullopt with `error` when it cannot be read.
  virtual std::optional<std::vector<std::uint8_t>> ReadEntry(std::string_view entryName, std::string& error) = 0;

  // The resource `name` (an entry name without extension, or just its last part) of kind T; the
  // same object while it is held or until the bundle is unloaded. Null, reported, when the bundle
  // has none or it cannot be made.
  template <typename T>
  std::shared_ptr<T> Load(std::string_view name) {
    return std::static_pointer_cast<T>(LoadErased(typeid(T), name));
  }
  // Every resource of kind T in the bundle, in bundle order; entries that cannot be made are
  // reported and left out.
  template <typename T>
  std::vector<std::shared_ptr<T>> LoadAll() {
    std::vector<std::shared_ptr<T>> all;
    for (auto& made : LoadAllErased(typeid(T))) all.push_back(std::static_pointer_cast<T>(made));
    return all;
  }

  // Leaves the loaded bundles and forgets what it made. With destroyLoadedObjects the objects it
  // made get their kind's unloaded notice (UnloadedObject) now, even those still held, so that
  // holders let them go; without, they live on with their holders.
  void Unload(bool destroyLoadedObjects);
  bool IsLoaded() const { return loaded_; }

  // Raised with each object this bundle made when it is unloaded with destroyLoadedObjects.
  Event<AssetBundle, const std::shared_ptr<void>&> UnloadedObject;

  static std::vector<std::shared_ptr<AssetBundle>> GetAllLoadedAssetBundles();
  // A loaded bundle by name, or null.
  static std::shared_ptr<AssetBundle> Find(std::string_view name);
  // Unloads every bundle; for tests.
  static void UnloadAll(bool destroyLoadedObjects);

  // Starts loading the bundle file at the absolute `path` through the installed loader. Without
  // one the request is done at once, failed, and the failure reported.
  static std::shared_ptr<AssetBundleLoadRequest> LoadFromFileAsync(const std::string& path);
  // The loader LoadFromFileAsync goes through; null removes it. Loads under way keep theirs.
  static void SetLoader(std::shared_ptr<IAssetBundleLoader> loader);
  static const std::shared_ptr<IAssetBundleLoader>& Loader();

 protected:
  AssetBundle() = default;
  // Called by the implementation once the bundle is ready: it joins the loaded bundles.
  static void Register(const std::shared_ptr<AssetBundle>& bundle);
  // Called at Unload before the bundle leaves; release archive handles here.
  virtual void OnUnload() {}

 private:
  std::shared_ptr<void> LoadErased(std::type_index type, std::string_view name);
  std::vector<std::shared_ptr<void>> LoadAllErased(std::type_index type);
  std::shared_ptr<void> Make(std::type_index type, const std::string& entry, std::string& error);

  struct Made {
    std::type_index type;
    std::string entry;
    std::shared_ptr<void> object;
  };
  std::vector<Made> made_;
  bool loaded_ = false;
};

// The asynchronous load of a bundle: done in a later frame, with progress from 0 to 1.
class AssetBundleLoadRequest {
 public:
  bool IsDone() const { return done_; }
  float Progress() const { return done_ ? 1.0f : progress_; }
  // The bundle once done; null when the load failed (Error says why).
  const std::shared_ptr<AssetBundle>& Bundle() const { return bundle_; }
  const std::string& Error() const { return error_; }

  // For the implementation: progress so far, then the end.
  void SetProgress(float progress) { progress_ = progress < 0 ? 0 : (progress > 1 ? 1 : progress); }
  void Finish(std::shared_ptr<AssetBundle> bundle, std::string error = {});
  // Raised once, when done.
  Event<AssetBundleLoadRequest> Completed;

 private:
  bool done_ = false;
  float progress_ = 0;
  std::shared_ptr<AssetBundle> bundle_;
  std::string error_;
};

// What the assets service implements to load bundles from files (downloaded or cached).
class IAssetBundleLoader {
 public:
  virtual ~IAssetBundleLoader() = default;
  virtual std::shared_ptr<AssetBundleLoadRequest> LoadFromFileAsync(const std::string& path) = 0;
};

}  // namespace Engine
