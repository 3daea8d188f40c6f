/*
 * Keeps the list of loaded asset bundles, starts bundle loads through a replaceable loader, and
 * makes and remembers resources from a bundle's entries. A bundle joins the list through Register
 * and leaves it through Unload. Between the two, LoadErased and LoadAllErased pick entries by
 * extension and hand them to Make, which reads the bytes and has Resources build the object. A
 * load request carries the result of an asynchronous load and is finished once. The list and the
 * loader are shared by the whole process without locking.
 */
#include "engine/resources/AssetBundle.h"

#include <algorithm>

#include "engine/core/Diagnostics.h"
#include "engine/resources/Resources.h"

namespace Engine {
namespace {

// Created on first use and returned by reference, so Register and Unload change this very list.
std::vector<std::shared_ptr<AssetBundle>>& Loaded() {
  static std::vector<std::shared_ptr<AssetBundle>> bundles;
  return bundles;
}

std::shared_ptr<IAssetBundleLoader>& InstalledLoader() {
  static std::shared_ptr<IAssetBundleLoader> loader;
  return loader;
}

// "Levels/Level12.json" without its extension.
std::string_view Stem(std::string_view entry) {
  // A dot counts only after the last slash: "v1.2/data" stays whole. Just the last extension is
  // cut, so "UI/a.sheet.json" gives "UI/a.sheet".
  const std::size_t slash = entry.rfind('/');
  const std::size_t dot = entry.rfind('.');
  return dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash) ? entry.substr(0, dot)
                                                                                           : entry;
}

bool HasExtension(std::string_view entry, const std::vector<std::string>& extensions) {
  // Case matters, and the entry must be longer than the extension, so a file called just ".json"
  // does not match.
  return std::any_of(extensions.begin(), extensions.end(),
                     [&](const std::string& e) { return entry.size() > e.size() && entry.ends_with(e); });
}

// Matches the whole path without extension, or its last part.
bool NameMatches(std::string_view entry, std::string_view name) {
  const std::string_view stem = Stem(entry);
  if (stem == name) return true;
  const std::size_t slash = stem.rfind('/');
  return slash != std::string_view::npos && stem.substr(slash + 1) == name;
}

}  // namespace

AssetBundle::~AssetBundle() = default;

// Null or already loaded bundles are ignored. One whose name is taken is reported and stays
// unloaded, so later loads from it fail.
void AssetBundle::Register(const std::shared_ptr<AssetBundle>& bundle) {
  if (!bundle || bundle->loaded_) return;
  if (Find(bundle->Name())) {
    Diagnostics::Error("AssetBundle: a bundle named '" + bundle->Name() + "' is already loaded");
    return;
  }
  bundle->loaded_ = true;
  Loaded().push_back(bundle);
}

std::vector<std::shared_ptr<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() { return Loaded(); }

std::shared_ptr<AssetBundle> AssetBundle::Find(std::string_view name) {
  for (const auto& bundle : Loaded())
    if (bundle->Name() == name) return bundle;
  return nullptr;
}

void AssetBundle::UnloadAll(bool destroyLoadedObjects) {
  // Iterates over a copy, because Unload erases from the list and would invalidate the iteration.
  for (const auto& bundle : std::vector<std::shared_ptr<AssetBundle>>(Loaded())) bundle->Unload(destroyLoadedObjects);
}

std::shared_ptr<AssetBundleLoadRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
  // Holding its own reference keeps the loader alive through the call, even if SetLoader replaces
  // it meanwhile.
  const std::shared_ptr<IAssetBundleLoader> loader = InstalledLoader();
  if (loader)
    if (std::shared_ptr<AssetBundleLoadRequest> request = loader->LoadFromFileAsync(path)) return request;
  // Callers get a request even on failure. This one is finished before it is returned, so its
  // Completed event has already been raised and IsDone is what shows the outcome.
  auto request = std::make_shared<AssetBundleLoadRequest>();
  const std::string error =
      (loader ? "the bundle loader started no load of '" : "no bundle loader is installed to load '") + path + "'";
  Diagnostics::Error("AssetBundle: " + error);
  request->Finish(nullptr, error);
  return request;
}

void AssetBundle::SetLoader(std::shared_ptr<IAssetBundleLoader> loader) { InstalledLoader() = std::move(loader); }

const std::shared_ptr<IAssetBundleLoader>& AssetBundle::Loader() { return InstalledLoader(); }

void AssetBundle::Unload(bool destroyLoadedObjects) {
  if (!loaded_) return;
  // The list may hold the last reference; without this one, erasing the bundle could destroy it in
  // the middle of the method. It requires the bundle to be owned by a shared_ptr.
  const std::shared_ptr<AssetBundle> keep = shared_from_this();
  // Cleared before any notice goes out, so a handler that calls Unload again returns at once.
  loaded_ = false;
  std::erase(Loaded(), keep);
  // The local list keeps the objects alive while handlers run, and handlers find a bundle that has
  // already forgotten them.
  std::vector<Made> made = std::move(made_);
  made_.clear();
  if (destroyLoadedObjects)
    for (const Made& m : made) UnloadedObject.Raise(m.object);
  OnUnload();
}

// Returns the object made earlier for this type and entry, or builds and records it. One entry
// asked for as two types gives two objects. `made_` owns what it records, so objects live at least
// until Unload.
std::shared_ptr<void> AssetBundle::Make(std::type_index type, const std::string& entry, std::string& error) {
  for (const Made& m : made_)
    if (m.type == type && m.entry == entry) return m.object;
  std::optional<std::vector<std::uint8_t>> bytes = ReadEntry(entry, error);
  if (!bytes) {
    if (error.empty()) error = "'" + entry + "' cannot be read";
    return nullptr;
  }
  ResourceFile file{std::string(Stem(entry)), Name() + ": " + entry, std::move(*bytes)};
  std::shared_ptr<void> object = Resources::MakeErased(type, file, error);
  // Failures are not recorded, so the next request reads the entry again.
  if (object) made_.push_back({type, entry, object});
  return object;
}

std::shared_ptr<void> AssetBundle::LoadErased(std::type_index type, std::string_view name) {
  const std::vector<std::string>* extensions = Resources::ExtensionsOf(type);
  std::string error;
  if (!loaded_) {
    error = "the bundle is not loaded";
  } else if (!extensions) {
    error = "no resource kind is registered for the type asked for";
  } else {
    // The first entry in bundle order that fits both extension and name decides. "Level12" takes
    // "Levels/Level12.json" over a later "Old/Level12.json", and if the first cannot be made the
    // search stops with its error.
    for (const std::string& entry : EntryNames()) {
      if (!HasExtension(entry, *extensions) || !NameMatches(entry, name)) continue;
      if (std::shared_ptr<void> object = Make(type, entry, error)) return object;
      break;
    }
    if (error.empty()) error = "it has no such resource";
  }
  Diagnostics::Error("AssetBundle '" + Name() + "': '" + std::string(name) + "' cannot be loaded: " + error);
  return nullptr;
}

std::vector<std::shared_ptr<void>> AssetBundle::LoadAllErased(std::type_index type) {
  std::vector<std::shared_ptr<void>> all;
  const std::vector<std::string>* extensions = Resources::ExtensionsOf(type);
  // Here an unloaded bundle or an unregistered type gives an empty list with no report, unlike
  // LoadErased.
  if (!loaded_ || !extensions) return all;
  for (const std::string& entry : EntryNames()) {
    if (!HasExtension(entry, *extensions)) continue;
    // Fresh for each entry, so one failure's text cannot show up in the next report.
    std::string error;
    if (std::shared_ptr<void> object = Make(type, entry, error))
      all.push_back(std::move(object));
    else
      Diagnostics::Error("AssetBundle '" + Name() + "': '" + entry + "' is left out: " + error);
  }
  return all;
}

// The first call wins; later ones change nothing and raise no event.
void AssetBundleLoadRequest::Finish(std::shared_ptr<AssetBundle> bundle, std::string error) {
  if (done_) return;
  done_ = true;
  bundle_ = std::move(bundle);
  // Success clears the error, and a null bundle gets a general text if none was given. All fields
  // are set before Completed is raised, so handlers can read the result.
  error_ = bundle_ ? std::string() : (error.empty() ? std::string("the bundle could not be loaded") : std::move(error));
  Completed.Raise();
}

}  // namespace Engine
