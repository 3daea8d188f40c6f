/*
 * Looks up a registered builder by name and passes its result and error text through.
 */
#include "engine/scene/SceneSource.h"

namespace Engine {

bool FunctionSceneSource::BuildScene(std::string_view name, Scene scene, std::string& error) {
  auto it = builders_.find(name);
  if (it == builders_.end()) {
    error = "no scene of that name";
    return false;
  }
  return it->second(scene, error);
}

}  // namespace Engine
