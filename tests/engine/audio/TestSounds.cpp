/*
 * Makes test tones and measures recordings, with no state kept between calls. ToneSamples computes
 * the sine that both the in-memory clip and the OGG encoder start from, while WavBytes wraps
 * whatever samples it is given in a header. The measuring functions take 16-bit samples back,
 * whether decoded or recorded; those that deal in pitch or position expect interleaved stereo, and
 * Peak takes any layout.
 */
#include "tests/engine/audio/TestSounds.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <stdexcept>

namespace Halvorn::Testing {

// One value is computed for a frame and repeated for each channel: 0.5 s at 22050 Hz gives 11025
// frames. The amplitude must stay within 32767 to fit the samples. The sine starts at phase zero,
// so the first frame is silent.
std::vector<std::int16_t> ToneSamples(double hertz, double seconds, double amplitude, int rate, int channels) {
  const auto frames = static_cast<std::size_t>(std::lround(seconds * rate));
  std::vector<std::int16_t> samples;
  samples.reserve(frames * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < frames; ++i) {
    const double value = amplitude * std::sin(2 * std::numbers::pi * hertz * static_cast<double>(i) / rate);
    for (int c = 0; c < channels; ++c) samples.push_back(static_cast<std::int16_t>(std::lround(value)));
  }
  return samples;
}

std::shared_ptr<Engine::AudioClip> Tone(double hertz, double seconds, double amplitude, int rate) {
  return std::make_shared<Engine::AudioClip>("tone", rate, ToneSamples(hertz, seconds, amplitude, rate, 2));
}

namespace {

// Least significant byte first, as WAV wants it whatever the host's byte order: 0x01020304 becomes
// 04 03 02 01.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// The tag needs four characters; its terminating zero is not written.
void PutTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

std::vector<std::uint8_t> WavBytes(std::span<const std::int16_t> samples, int rate, int channels) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> out;
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 is 36, plus the
  // samples.
  Put32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, static_cast<std::uint16_t>(channels));
  Put32(out, static_cast<std::uint32_t>(rate));
  // Bytes per second, then bytes per frame; both must agree with the rate, the channels and the
  // 16-bit samples.
  Put32(out, static_cast<std::uint32_t>(rate * channels * 2));
  Put16(out, static_cast<std::uint16_t>(channels * 2));
  Put16(out, 16);
  PutTag(out, "data");
  Put32(out, dataBytes);
  // The cast keeps the two's complement bits, so -1 is written as FF FF.
  for (std::int16_t s : samples) Put16(out, static_cast<std::uint16_t>(s));
  return out;
}

// Samples pass through the encoder as blocks, then packets, then Ogg pages, which writePage
// appends to the result. Throws when the encoder refuses the rate.
std::vector<std::uint8_t> OggBytes(double hertz, double seconds, int rate) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 1, rate, 0.4f) != 0) throw std::runtime_error("vorbis encoder set-up failed");
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);
  std::vector<std::uint8_t> out;
  ogg_page page;
  // A page only points into the stream's buffers, so its bytes are copied before the next call on
  // the stream.
  auto writePage = [&] {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  ogg_packet header, commentPacket, codebook;
  // Decoders need these three packets before any sound. Flushing afterwards closes their last page
  // even if it is not full, so the sound starts on a fresh page, as Vorbis requires.
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebook);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentPacket);
  ogg_stream_packetin(&stream, &codebook);
  while (ogg_stream_flush(&stream, &page) != 0) writePage();

  const std::vector<std::int16_t> samples = ToneSamples(hertz, seconds, 16000, rate, 1);
  std::size_t at = 0;
  bool ended = false;
  while (!ended) {
    const std::size_t count = std::min<std::size_t>(1024, samples.size() - at);
    if (count == 0) {
      // Zero samples tell the encoder that the input is over. Without it no page would be marked
      // as the last, and the outer loop would not end.
      vorbis_analysis_wrote(&dsp, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
      // The encoder takes floats of about -1 to 1: 16000 becomes 0.488.
      for (std::size_t i = 0; i < count; ++i) buffer[0][i] = static_cast<float>(samples[at + i]) / 32768.0f;
      vorbis_analysis_wrote(&dsp, static_cast<int>(count));
      at += count;
    }
    // A chunk may complete no block or several, so each stage is drained before more samples go
    // in.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          writePage();
          if (ogg_page_eos(&page)) ended = true;
        }
      }
    }
  }
  // Dependents go first: the block refers to the dsp state, and that to info, which must be
  // cleared last.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

// Divides the whole periods between the first and last rising crossing by the time between them.
// With 3 crossings from frame 10 to frame 210 at 44100 Hz, that is 2 / (200 / 44100) = 441 Hz.
double MeasuredHertz(std::span<const std::int16_t> stereo, int rate) {
  double first = -1, last = -1;
  int crossings = 0;
  for (std::size_t i = 2; i < stereo.size(); i += 2) {
    const int before = stereo[i - 2], now = stereo[i];
    // Strictly below zero before and not below it now: a sample of exactly 0 counts once, and now
    // - before cannot be 0 in the division.
    if (before < 0 && now >= 0) {
      // Places the crossing between two frames on a straight line: from -100 at frame 9 to 300 at
      // frame 10 gives 9.25.
      const double at = static_cast<double>(i / 2 - 1) + static_cast<double>(-before) / (now - before);
      if (first < 0) first = at;
      last = at;
      ++crossings;
    }
  }
  if (crossings < 2) return 0;
  return (crossings - 1) / ((last - first) / rate);
}

int Peak(std::span<const std::int16_t> samples) {
  int peak = 0;
  // Worked out in int, because the magnitude of -32768 does not fit 16 bits. Empty input gives 0,
  // just as silence does.
  for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

std::span<const std::int16_t> FromFirstSound(std::span<const std::int16_t> stereo) {
  const auto it = std::find_if(stereo.begin(), stereo.end(), [](std::int16_t s) { return s != 0; });
  // Rounds down to an even index so the result starts on a left sample: a first sound at index 7
  // starts the span at 6. Silence throughout gives an empty span.
  const auto offset = static_cast<std::size_t>(it - stereo.begin()) & ~std::size_t{1};
  return stereo.subspan(offset);
}

}  // namespace Halvorn::Testing
