/*
 * Keeps the registered kinds, the sources and a weak cache in one shared state, and loads
 * resources through them. A load checks the kind, then the cache, then asks the sources for a
 * file, hands it to the kind's loader and caches the result. Typed calls arrive here with the type
 * erased to a type_index.
 */
#include "engine/resources/Resources.h"

#include <map>
#include <unordered_map>

#include "engine/core/Diagnostics.h"

namespace Engine {
namespace {

struct Kind {
  std::string name;
  std::vector<std::string> extensions;
  std::function<std::shared_ptr<void>(const ResourceFile&, std::string&)> load;
};

struct State {
  std::unordered_map<std::type_index, Kind> kinds;
  std::shared_ptr<IResourceSource> content;
  std::vector<std::shared_ptr<IResourceSource>> sources;
  // The type is part of the key, so one path can hold an image and a data asset side by side. Weak
  // entries do not keep a resource alive.
  std::map<std::pair<std::type_index, std::string>, std::weak_ptr<void>, std::less<>> cache;
};

State& Current() {
  static State state;
  return state;
}

// Made on first use, so a folder set earlier through SetContentFolder means the application's
// folder is never asked for.
IResourceSource& Content() {
  State& s = Current();
  if (!s.content) s.content = std::make_shared<ContentResourceSource>(ContentFolder::Application());
  return *s.content;
}

}  // namespace

void Resources::RegisterErased(std::type_index type, std::string name, std::vector<std::string> extensions,
                               ErasedLoad load) {
  Current().kinds[type] = Kind{std::move(name), std::move(extensions), std::move(load)};
}

bool Resources::IsRegisteredErased(std::type_index type) { return Current().kinds.count(type) != 0; }

const std::vector<std::string>* Resources::ExtensionsOf(std::type_index type) {
  auto it = Current().kinds.find(type);
  return it == Current().kinds.end() ? nullptr : &it->second.extensions;
}

std::shared_ptr<void> Resources::MakeErased(std::type_index type, const ResourceFile& file, std::string& error) {
  auto it = Current().kinds.find(type);
  if (it == Current().kinds.end()) {
    error = "no resource kind is registered for the type asked for";
    return nullptr;
  }
  std::shared_ptr<void> made;
  // A throwing loader counts as a failed one, with the exception's text as the reason.
  try {
    made = it->second.load(file, error);
  } catch (...) {
    error = Diagnostics::CurrentExceptionText();
    made = nullptr;
  }
  if (!made)
    error = "'" + file.fileName + "' is not a valid " + it->second.name + ": " +
            (error.empty() ? "it could not be read" : error);
  return made;
}

std::shared_ptr<void> Resources::LoadErased(std::type_index type, std::string_view path, std::string* errorOut) {
  std::string error;
  // With `errorOut` the caller gets the reason and nothing is reported; without it the reason goes
  // to Diagnostics.
  auto fail = [&](std::string message) -> std::shared_ptr<void> {
    if (errorOut)
      *errorOut = std::move(message);
    else
      ReportFailure(message);
    return nullptr;
  };
  State& s = Current();
  auto kind = s.kinds.find(type);
  if (kind == s.kinds.end())
    return fail("'" + std::string(path) + "' cannot be loaded: no resource kind is registered for that type");

  const auto key = std::make_pair(type, std::string(path));
  if (auto it = s.cache.find(key); it != s.cache.end()) {
    if (std::shared_ptr<void> held = it->second.lock()) return held;
    // The last holder has let go, so the stale entry is dropped and the file is read again.
    s.cache.erase(it);
  }

  const std::string kindName = kind->second.name;
  std::optional<ResourceFile> file = FindFile(path, kind->second.extensions, error);
  // Tested before `file`, so a file that exists but cannot be read is not reported as missing.
  if (!error.empty()) return fail(error);
  if (!file) return fail("there is no " + kindName + " '" + std::string(path) + "'");
  std::shared_ptr<void> made = MakeErased(type, *file, error);
  if (!made) return fail(error);
  // Only successes are stored, so a failed path is tried afresh at the next load.
  s.cache[key] = made;
  return made;
}

std::optional<ResourceFile> Resources::FindFile(std::string_view path, std::span<const std::string> extensions,
                                                std::string& error) {
  std::vector<IResourceSource*> sources{&Content()};
  for (const auto& source : Current().sources) sources.push_back(source.get());
  for (IResourceSource* source : sources) {
    std::optional<ResourceFile> file = source->Find(path, extensions, kMaxFileBytes, error);
    // An error ends the search too: a broken file in an earlier source is not hidden by a good one
    // in a later source.
    if (file || !error.empty()) return file;
  }
  return std::nullopt;
}

void Resources::ReportFailure(const std::string& error) { Diagnostics::Error("Resources: " + error); }

void Resources::AddSource(std::shared_ptr<IResourceSource> source) {
  if (source) Current().sources.push_back(std::move(source));
}

void Resources::RemoveSource(const std::shared_ptr<IResourceSource>& source) { std::erase(Current().sources, source); }

void Resources::SetContentFolder(ContentFolder content) {
  Current().content = std::make_shared<ContentResourceSource>(std::move(content));
  // Forgotten so that paths resolve against the new folder; current holders keep their old
  // objects.
  Current().cache.clear();
}

void Resources::Reset() { Current() = State{}; }

}  // namespace Engine
