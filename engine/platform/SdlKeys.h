#pragma once
// SDL key codes to ours; the phone's back key and Escape both give Escape.

#include <cstdint>

#include "engine/input/KeyCode.h"

namespace Engine {

// KeyCode::None for a key the game does not know.
KeyCode KeyFromSdl(std::int32_t sdlKeycode);

}  // namespace Engine
