#pragma once
// Where scenes loaded by name come from. The scene system creates an empty, not yet loaded scene
// and asks the source to fill it; objects created meanwhile land in that scene and get their
// creation callbacks only after the source succeeded. On failure the scene is discarded without
// callbacks and the scenes already loaded stay as they were.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/scene/Scene.h"

namespace Engine {

class ISceneSource {
 public:
  virtual ~ISceneSource() = default;
  // Whether a scene of that name exists to be loaded (it may still fail to build).
  virtual bool HasScene(std::string_view name) const = 0;
  // Fills `scene`; returns false and sets `error` (naming what was wrong) when it cannot.
  virtual bool BuildScene(std::string_view name, Scene scene, std::string& error) = 0;
};

// Scenes made by code, registered by name.
class FunctionSceneSource final : public ISceneSource {
 public:
  using Builder = std::function<bool(Scene scene, std::string& error)>;

  void Add(std::string name, Builder builder) { builders_[std::move(name)] = std::move(builder); }
  bool HasScene(std::string_view name) const override { return builders_.find(name) != builders_.end(); }
  bool BuildScene(std::string_view name, Scene scene, std::string& error) override;

 private:
  std::map<std::string, Builder, std::less<>> builders_;
};

}  // namespace Engine
