#pragma once
// Registers the audio components with the type registry, so scene files can hold them. The
// clip kind (RegisterAudioClipKind) comes from the backend that decodes.

namespace Engine {

void RegisterAudioTypes();

}  // namespace Engine
