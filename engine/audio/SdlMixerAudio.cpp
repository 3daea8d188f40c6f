#include "engine/audio/SdlMixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstring>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/WavHeader.h"
#include "engine/core/Diagnostics.h"

namespace Engine {

namespace {

std::atomic<bool> opened{false};

// Plays the mixer in SDL2_mixer's post-mix hook, on the device's thread.
class SdlMixerOutput final : public AudioOutput {
 public:
  ~SdlMixerOutput() override { Stop(); }
  int SampleRate() const override { return SdlMixerAudio::kSampleRate; }
  std::string Name() const override {
    const char* driver = SDL_GetCurrentAudioDriver();
    return std::string("SDL2_mixer (") + (driver ? driver : "no driver") + ")";
  }
  void Start(AudioMixer& mixer) override { Mix_SetPostMix(&Mix, &mixer); }
  // SDL2_mixer swaps the hook under the device lock: no mixing runs after this returns.
  void Stop() override { Mix_SetPostMix(nullptr, nullptr); }

 private:
  static void Mix(void* mixer, Uint8* stream, int bytes) {
    try {
      static_cast<AudioMixer*>(mixer)->MixInto(reinterpret_cast<std::int16_t*>(stream), bytes / 4);
    } catch (...) {
      Diagnostics::ReportCurrentException("the audio device's mix");
    }
  }
};

enum class Format { Wav, Ogg, Unknown };

Format Sniff(std::span<const std::uint8_t> bytes) {
  if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 && std::memcmp(bytes.data() + 8, "WAVE", 4) == 0)
    return Format::Wav;
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return Format::Ogg;
  return Format::Unknown;
}

std::string MixError() {
  const char* text = Mix_GetError();
  return text && *text ? text : "the decoder gave no reason";
}

}  // namespace

std::unique_ptr<SdlMixerAudio> SdlMixerAudio::Open(Mode mode, std::string& error) {
  if (opened.exchange(true)) {
    error = "the audio device is already open";
    return nullptr;
  }
  // Decode-only runs take the driver that needs no hardware, whatever SDL_AUDIODRIVER says.
  if (mode == Mode::DecodeOnly) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  const bool initialised = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (mode == Mode::DecodeOnly) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (!initialised) {
    error = std::string("no audio driver: ") + SDL_GetError();
    opened = false;
    return nullptr;
  }
  // A WAV file cut short is an error, not a shorter sound.
  SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
  Mix_Init(MIX_INIT_OGG);
  // No format changes allowed: SDL converts to the device, so the mixer always writes this one.
  if (Mix_OpenAudioDevice(kSampleRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
    error = std::string("the audio device could not be opened: ") + Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    opened = false;
    return nullptr;
  }
  return std::unique_ptr<SdlMixerAudio>(new SdlMixerAudio(mode));
}

SdlMixerAudio::~SdlMixerAudio() {
  Mix_SetPostMix(nullptr, nullptr);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  opened = false;
}

std::string SdlMixerAudio::DriverName() const {
  const char* name = SDL_GetCurrentAudioDriver();
  return name ? name : "";
}

std::unique_ptr<AudioOutput> SdlMixerAudio::MakeOutput() {
  if (mode_ == Mode::DecodeOnly) return std::make_unique<NullAudioOutput>(kSampleRate);
  return std::make_unique<SdlMixerOutput>();
}

std::shared_ptr<AudioClip> SdlMixerAudio::Decode(std::span<const std::uint8_t> bytes, const std::string& name,
                                                 std::string& error) {
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  if (!opened || Mix_QuerySpec(&frequency, &format, &channels) == 0) {
    error = "no audio device is open to decode it";
    return nullptr;
  }
  if (format != AUDIO_S16SYS || channels != AudioClip::kChannels) {
    error = "the audio device is not in the mixer's format";
    return nullptr;
  }
  const Format kind = Sniff(bytes);
  if (kind == Format::Unknown) {
    error = "it is neither a WAV nor an OGG file";
    return nullptr;
  }
  const char* kindName = kind == Format::Wav ? "WAV" : "OGG";
  // The length first, from the headers, so a long sound is refused before it is decoded whole.
  double seconds = 0;
  if (kind == Format::Wav) {
    // Checked by us first: SDL's WAV readers trust header values (a channel count of 0 divides by zero).
    WavFacts facts;
    if (!ReadWavHeader(bytes, facts, error)) {
      error = "the WAV data is broken: " + error;
      return nullptr;
    }
    seconds = facts.Seconds();
  } else {
    SDL_RWops* header = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Music* music = Mix_LoadMUSType_RW(header, MUS_OGG, 1);
    if (!music) {
      error = std::string("the OGG data is broken (") + MixError() + ")";
      return nullptr;
    }
    seconds = Mix_MusicDuration(music);
    Mix_FreeMusic(music);
  }
  if (!AudioClip::LengthAllowed(seconds, error)) return nullptr;
  Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
  if (!chunk) {
    error = std::string("the ") + kindName + " data is broken or cut short (" + MixError() + ")";
    return nullptr;
  }
  std::vector<std::int16_t> samples(chunk->alen / sizeof(std::int16_t));
  std::memcpy(samples.data(), chunk->abuf, samples.size() * sizeof(std::int16_t));
  Mix_FreeChunk(chunk);
  if (samples.empty()) {
    error = std::string("the ") + kindName + " file holds no sound";
    return nullptr;
  }
  return std::make_shared<AudioClip>(name, frequency, std::move(samples));
}

void SdlMixerAudio::RegisterClipKind() { RegisterAudioClipKind(&SdlMixerAudio::Decode); }

}  // namespace Engine
