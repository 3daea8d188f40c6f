#pragma once
// Registers the video player with the type registry, so scene files can hold one.

namespace Engine {

void RegisterVideoTypes();

}  // namespace Engine
