/*
 * Registers VideoPlayer under its type name, with its settings and playback methods; the class's
 * friend declaration is what lets it name the private fields.
 */
#include "engine/video/VideoTypes.h"

#include "engine/scene/SceneTypes.h"
#include "engine/video/VideoPlayer.h"

namespace Engine {

void RegisterVideoTypes() {
  RegisterComponent<VideoPlayer>("Engine.VideoPlayer")
      .Base<Component>()
      .Field("url", &VideoPlayer::url_)
      .Field("isLooping", &VideoPlayer::looping_)
      .Field("playOnAwake", &VideoPlayer::playOnAwake_)
      .Method("Play", &VideoPlayer::Play)
      .Method("Pause", &VideoPlayer::Pause)
      .Method("Stop", &VideoPlayer::Stop);
}

}  // namespace Engine
