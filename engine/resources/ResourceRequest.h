#pragma once
// A resource loaded over the following frames. Resources::LoadAsync<T>(path) gives a request that
// is not done in the frame it was made in; the load runs in the scene system's Motion slot (after
// Update) of the next frame, and the request is then done, with the resource or with none and the
// reason (also reported through Diagnostics).
//
//   std::shared_ptr<Engine::ResourceRequest<Engine::GameObject>> car =
//       Engine::Resources::LoadAsync<Engine::GameObject>("Prefabs/Car");
//   ... in a later frame:
//   if (car->IsDone() && car->Asset()) Engine::Object::Instantiate(*car->Asset());

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/resources/Resources.h"

namespace Engine {

namespace detail {
// Runs `load` once, in the Motion slot of the first frame after this one. False, with nothing
// scheduled, when no scene system runs the frames.
bool ScheduleResourceLoad(std::function<void()> load);
}  // namespace detail

template <typename T>
class ResourceRequest {
 public:
  bool IsDone() const { return done_; }
  // 0 until the load has run, then 1.
  float Progress() const { return done_ ? 1.0f : 0.0f; }
  // The resource; null until done and when it could not be loaded.
  const std::shared_ptr<T>& Asset() const { return asset_; }
  // Why it could not be loaded; empty otherwise.
  const std::string& Error() const { return error_; }

 private:
  friend class Resources;
  void Finish(std::shared_ptr<T> asset, std::string error) {
    asset_ = std::move(asset);
    error_ = std::move(error);
    done_ = true;
  }

  std::shared_ptr<T> asset_;
  std::string error_;
  bool done_ = false;
};

template <typename T>
std::shared_ptr<ResourceRequest<T>> Resources::LoadAsync(std::string_view path) {
  auto request = std::make_shared<ResourceRequest<T>>();
  const bool scheduled = detail::ScheduleResourceLoad([request, path = std::string(path)] {
    std::string error;
    std::shared_ptr<T> asset = Load<T>(path, error);
    if (!asset) ReportFailure(error);
    request->Finish(std::move(asset), std::move(error));
  });
  if (!scheduled) {
    std::string error = "'" + std::string(path) + "' cannot be loaded in later frames: no scene system runs them";
    ReportFailure(error);
    request->Finish(nullptr, std::move(error));
  }
  return request;
}

}  // namespace Engine
