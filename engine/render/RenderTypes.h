#pragma once
// Registration of the render components, so that scene files can make cameras and lights:
//   {"type": "Engine.Camera", "fields": {"depth": 1, "backgroundColor": {"r": 0, "g": 0, "b": 0, "a": 1}}}
// Call once at start-up, after RegisterSceneTypes.

namespace Engine {

void RegisterRenderTypes();

}  // namespace Engine
