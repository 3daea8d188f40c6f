#pragma once
// The facts of a WAV file's header, checked before any decoder sees the file: decoders divide by
// the channel count and trust the chunk sizes, so a file from outside is checked here first.

#include <cstdint>
#include <span>
#include <string>

namespace Engine {

struct WavFacts {
  int format = 0;  // 1 PCM, 2 MS ADPCM, 3 float, 6 A-law, 7 mu-law, 0x11 IMA ADPCM, 0xFFFE extensible
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  int blockAlign = 0;
  std::uint32_t dataBytes = 0;
  double Seconds() const;
};

// False, with `error` saying what is wrong, for a file that is not a whole WAV file: no RIFF/WAVE
// header, no format or data chunk, a chunk that runs past the end, or impossible format values.
bool ReadWavHeader(std::span<const std::uint8_t> bytes, WavFacts& facts, std::string& error);

}  // namespace Engine
