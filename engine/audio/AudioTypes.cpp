/*
 * Describes AudioSource to the type registry under the name "Engine.AudioSource": its clip, its
 * playback settings and its playback controls.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneTypes.h"

namespace Engine {

void RegisterAudioTypes() {
  RegisterAssetRef<AudioClip>();
  // The settings are bound as getter and setter pairs, so a write through the registry runs the
  // setter; only the clip is bound straight to its member.
  RegisterComponent<AudioSource>("Engine.AudioSource")
      .Base<Component>()
      .Field("clip", &AudioSource::clipRef_)
      .Property("volume", &AudioSource::Volume, &AudioSource::SetVolume)
      .Property("pitch", &AudioSource::Pitch, &AudioSource::SetPitch)
      .Property("loop", &AudioSource::Loop, &AudioSource::SetLoop)
      .Property("playOnAwake", &AudioSource::PlayOnAwake, &AudioSource::SetPlayOnAwake)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop)
      .Method("Pause", &AudioSource::Pause)
      .Method("UnPause", &AudioSource::UnPause);
}

}  // namespace Engine
