/*
 * Walks the chunks of a RIFF/WAVE file and gathers the facts that give its length, without
 * decoding a sample. ReadWavHeader reads the format chunk, has Valid check it at once, and stops
 * with success at the data chunk; Seconds then works from the stored facts. For success, every
 * chunk up to and including the data must lie wholly inside the bytes.
 */
#include "engine/audio/WavHeader.h"

#include <cstring>

namespace Engine {

namespace {

// Assembled byte by byte, since WAV fields are little-endian and may sit at unaligned addresses.
std::uint32_t Read32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
int Read16(const std::uint8_t* p) { return p[0] | p[1] << 8; }

bool Valid(const WavFacts& f, std::string& error) {
  if (f.channels < 1 || f.channels > 8) {
    error = "it has " + std::to_string(f.channels) + " channels (1 to 8 can be played)";
    return false;
  }
  if (f.sampleRate < 1000 || f.sampleRate > 384000) {
    error = "its sample rate is " + std::to_string(f.sampleRate) + " Hz";
    return false;
  }
  if (f.bitsPerSample < 2 || f.bitsPerSample > 64 || f.blockAlign < 1) {
    error = "its sample size is " + std::to_string(f.bitsPerSample) + " bits in blocks of " +
            std::to_string(f.blockAlign) + " bytes";
    return false;
  }
  return true;
}

}  // namespace

double WavFacts::Seconds() const {
  if (channels <= 0 || sampleRate <= 0 || bitsPerSample <= 0) return 0;
  // Bits of data over bits per frame, then over frames per second: 176400 bytes of 16-bit stereo
  // at 44100 Hz give 1411200 / 32 / 44100 = 1 second.
  return static_cast<double>(dataBytes) * 8 / (static_cast<double>(bitsPerSample) * channels) / sampleRate;
}

bool ReadWavHeader(std::span<const std::uint8_t> bytes, WavFacts& facts, std::string& error) {
  facts = {};
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    error = "it has no RIFF/WAVE header";
    return false;
  }
  bool haveFormat = false;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::uint8_t* chunk = bytes.data() + at;
    const std::uint32_t size = Read32(chunk + 4);
    const std::size_t body = at + 8;
    const bool isData = std::memcmp(chunk, "data", 4) == 0;
    // Compared by subtraction: the loop condition keeps body within the bytes, whereas body + size
    // could wrap where size_t has 32 bits.
    if (size > bytes.size() - body) {
      error = std::string(isData ? "its samples are"
                                 : "its '" + std::string(reinterpret_cast<const char*>(chunk), 4) + "' chunk is") +
              " cut short (" + std::to_string(bytes.size() - body) + " of " + std::to_string(size) + " bytes)";
      return false;
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16) {
        error = "its format chunk is too small";
        return false;
      }
      const std::uint8_t* f = bytes.data() + body;
      facts.format = Read16(f);
      facts.channels = Read16(f + 2);
      // Capped before the cast so that a huge rate cannot turn negative; Valid then refuses it as
      // above 384000.
      facts.sampleRate = static_cast<int>(std::min<std::uint32_t>(Read32(f + 4), 1u << 30));
      facts.blockAlign = Read16(f + 12);
      facts.bitsPerSample = Read16(f + 14);
      if (!Valid(facts, error)) return false;
      haveFormat = true;
    } else if (isData) {
      if (!haveFormat) {
        error = "its samples come before its format";
        return false;
      }
      facts.dataBytes = size;
      return true;
    }
    at = body + size + (size & 1);  // chunks are padded to an even size
  }
  error = haveFormat ? "it has no samples (no data chunk)" : "it has no format chunk";
  return false;
}

}  // namespace Engine
