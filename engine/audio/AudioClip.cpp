/*
 * Builds clips from interleaved stereo samples and registers the loader that turns audio files
 * into them. A load hands the file's bytes to the decoder, and the length limit then decides
 * whether the result is kept.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>

#include "engine/resources/AssetRef.h"
#include "engine/resources/Resources.h"

namespace Engine {

// The frequency is held to at least 1 because Length divides by it.
AudioClip::AudioClip(std::string name, int frequency, std::vector<std::int16_t> samples)
    : name_(std::move(name)), frequency_(std::max(1, frequency)), samples_(std::move(samples)) {
  // Five samples become four, so each frame below Samples() has both a left and a right value.
  if (samples_.size() % kChannels != 0) samples_.pop_back();
}

bool AudioClip::LengthAllowed(double seconds, std::string& error) {
  if (seconds <= kMaxLengthSeconds) return true;
  error = "it lasts " + std::to_string(seconds) + " s, longer than the " +
          std::to_string(static_cast<int>(kMaxLengthSeconds)) + " s a clip may";
  return false;
}

void RegisterAudioClipKind(AudioClipDecoder decoder) {
  Resources::RegisterKind<AudioClip>(
      {"audio clip",
       {".wav", ".ogg"},
       [decoder](const ResourceFile& file, std::string& error) -> std::shared_ptr<AudioClip> {
         if (!decoder) {
           error = "no audio decoder is running";
           return nullptr;
         }
         std::shared_ptr<AudioClip> clip = decoder(file.bytes, file.path, error);
         // A null clip keeps the decoder's own error; one that is too long is dropped here with
         // the limit's message.
         return clip && AudioClip::LengthAllowed(clip->Length(), error) ? clip : nullptr;
       }});
  RegisterAssetRef<AudioClip>();
}

}  // namespace Engine
