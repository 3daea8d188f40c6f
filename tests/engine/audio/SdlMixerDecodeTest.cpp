// WAV and OGG files decode once into the mixer's format; damaged, foreign or overlong files are
// errors that name the file, and the source that wanted one stays silent.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "engine/audio/SdlMixerAudio.h"
#include "engine/files/ContentFolder.h"
#include "engine/resources/Resources.h"
#include "tests/engine/audio/TestSounds.h"
#include "tests/support/CaseNames.h"
#include "tests/support/TempFolder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Halvorn::Testing::OggBytes;
using Halvorn::Testing::ToneSamples;
using Halvorn::Testing::WavBytes;

// Keeps one DecodeOnly mixer open for the length of a test. Decode is a static call, yet it
// refuses to work without an open mixer, so audio_ matters even where a test never touches it.
class SdlMixerDecode : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    audio_ = Engine::SdlMixerAudio::Open(Engine::SdlMixerAudio::Mode::DecodeOnly, error);
    ASSERT_NE(audio_, nullptr) << error;
  }
  // Resources is global, so what a test sets through its static calls would otherwise carry over
  // into the next one. This runs before audio_ is destroyed.
  void TearDown() override { Engine::Resources::Reset(); }

  std::unique_ptr<Engine::SdlMixerAudio> audio_;
};

TEST_F(SdlMixerDecode, AMonoWavAtAnotherRateBecomesStereoAtTheDeviceRate) {
  const Bytes wav = WavBytes(ToneSamples(441, 0.5, 12000, 22050, 1), 22050, 1);
  std::string error;
  const auto clip = Engine::SdlMixerAudio::Decode(wav, "Beep", error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_EQ(clip->Name(), "Beep");
  EXPECT_EQ(clip->Frequency(), Engine::SdlMixerAudio::kSampleRate);
  EXPECT_EQ(clip->Channels(), 2);
  EXPECT_NEAR(clip->Length(), 0.5, 0.01);
  // MeasuredHertz reads left-right pairs, so a clip wrongly left in mono would be stepped through
  // two frames at a time and measure about twice the pitch.
  EXPECT_NEAR(Halvorn::Testing::MeasuredHertz(clip->Data(), clip->Frequency()), 441, 4.41);
}

TEST_F(SdlMixerDecode, AnOggFileDecodesToItsTone) {
  const Bytes ogg = OggBytes(440, 0.5);
  std::string error;
  const auto clip = Engine::SdlMixerAudio::Decode(ogg, "Hum", error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_NEAR(clip->Length(), 0.5, 0.02);
  EXPECT_NEAR(Halvorn::Testing::MeasuredHertz(clip->Data(), clip->Frequency()), 440, 4.4);
  // Vorbis is lossy: the tone went in with a peak of 16000, so only a loose lower bound is asked
  // of it.
  EXPECT_GT(Halvorn::Testing::Peak(clip->Data()), 10000);
}

struct BrokenCase {
  const char* name;
  // A function rather than the bytes, so a file is built when its test runs and not when the cases
  // are registered; the longest is about 9.6 MB.
  std::function<Bytes()> bytes;
  const char* error;  // a part of the message
};
std::string CaseName(const BrokenCase& c) { return c.name; }
// GoogleTest finds this by argument-dependent lookup and shows the name in a failure, where it
// would otherwise dump the object's raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

// The intact file that the WAV cases cut or patch: 0.25 s at 44100 Hz is 11025 stereo frames, so
// 44100 bytes of samples follow the 44-byte header.
Bytes Wav() { return WavBytes(ToneSamples(440, 0.25, 8000, 44100, 2), 44100, 2); }
// The size must not exceed the present length, or resize would pad with zeros instead of cutting.
Bytes Cut(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}
// Overwrites in place, so the length stays the same; the patch must end within the bytes.
Bytes Patched(Bytes bytes, std::size_t at, std::initializer_list<std::uint8_t> patch) {
  std::copy(patch.begin(), patch.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  return bytes;
}
Bytes Noise(std::size_t size, std::string_view magic = {}) {
  // A fixed seed gives the same noise in each run. The magic then overwrites the first bytes, so
  // size must be at least its length.
  std::mt19937 random(7);
  Bytes bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  std::copy(magic.begin(), magic.end(), bytes.begin());
  return bytes;
}

class BrokenAudioFile : public SdlMixerDecode, public testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenAudioFile, IsAnErrorNamingTheFileAndLoadsNothing) {
  Halvorn::Testing::TempFolder folder;
  const Bytes bytes = GetParam().bytes();
  // The OGG cases are stored as .wav too and must still report broken OGG data: the format is told
  // from the content, not the extension.
  folder.Write("Sounds/Damaged.wav", std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  Engine::Resources::SetContentFolder(Engine::ContentFolder(folder.Path()));
  Engine::SdlMixerAudio::RegisterClipKind();

  std::string error;
  EXPECT_EQ(Engine::Resources::Load<Engine::AudioClip>("Sounds/Damaged", error), nullptr);
  EXPECT_NE(error.find("Sounds/Damaged.wav"), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

// The cuts follow the layout WavBytes writes: the body of 'fmt ' fills bytes 20 to 35, so 30 bytes
// end inside it, 36 end just before the 'data' chunk, and 44 + 9000 keep 9000 of 44100 sample
// bytes. WavOfNoise has a fitting RIFF size (4088 = 4096 - 8), so only its chunks are wrong; its
// explicit length 12 keeps the zero bytes in the magic. The overlong file is 8000 * 601 samples at
// 8000 Hz, one second over the limit.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenAudioFile,
    testing::Values(
        BrokenCase{"Empty", [] { return Bytes{}; }, "neither a WAV nor an OGG"},
        BrokenCase{"Noise", [] { return Noise(4096); }, "neither a WAV nor an OGG"},
        BrokenCase{"PngImage", [] { return Noise(256, "\x89PNG\r\n\x1a\n"); }, "neither a WAV nor an OGG"},
        BrokenCase{"WavCutInItsSamples", [] { return Cut(Wav(), 44 + 9000); },
                   "WAV data is broken: its samples are cut short"},
        BrokenCase{"WavCutInItsHeader", [] { return Cut(Wav(), 30); },
                   "WAV data is broken: its 'fmt ' chunk is cut short"},
        BrokenCase{"WavWithoutSamples", [] { return Cut(Wav(), 36); }, "WAV data is broken: it has no samples"},
        BrokenCase{"WavWithoutChannels",
                   [] {
                     // Bytes 22 and 23 hold the channel count.
                     return Patched(Wav(), 22, {0, 0});
                   },
                   "WAV data is broken: it has 0 channels"},
        BrokenCase{"WavWithRateZero",
                   [] {
                     // Bytes 24 to 27 hold the sample rate.
                     return Patched(Wav(), 24, {0, 0, 0, 0});
                   },
                   "its sample rate is 0 Hz"},
        BrokenCase{"WavWithZeroBitSamples",
                   [] {
                     // Bytes 34 and 35 hold the bits per sample.
                     return Patched(Wav(), 34, {0, 0});
                   },
                   "its sample size is 0 bits"},
        BrokenCase{"WavOfNoise", [] { return Noise(4096, std::string_view("RIFF\xf8\x0f\0\0WAVE", 12)); },
                   "WAV data is broken"},
        BrokenCase{"OggCutInItsHeaders", [] { return Cut(OggBytes(440, 0.25), 60); }, "OGG data is broken"},
        BrokenCase{"OggCutInItsSound", [] { return Cut(OggBytes(440, 1.0), OggBytes(440, 1.0).size() / 2); },
                   "OGG data is broken"},
        BrokenCase{"OggOfNoise", [] { return Noise(4096, "OggS"); }, "OGG data is broken"},
        BrokenCase{"WavLongerThanAClipMay", [] { return WavBytes(std::vector<std::int16_t>(8000 * 601), 8000, 1); },
                   "longer than the 600 s"}),
    Halvorn::Testing::NameOfCase{});

TEST_F(SdlMixerDecode, AMissingFileIsAnErrorNamingIt) {
  Halvorn::Testing::TempFolder folder;
  Engine::Resources::SetContentFolder(Engine::ContentFolder(folder.Path()));
  Engine::SdlMixerAudio::RegisterClipKind();
  std::string error;
  EXPECT_EQ(Engine::Resources::Load<Engine::AudioClip>("Sounds/Gone", error), nullptr);
  EXPECT_NE(error.find("Sounds/Gone"), std::string::npos) << error;
}

// A plain TEST under its own suite name, because the fixture would open a mixer. The WAV is
// intact, so the closed mixer is the only reason left to refuse it.
TEST(SdlMixerDecodeClosed, WithoutAnOpenDeviceDecodingIsRefused) {
  std::string error;
  EXPECT_EQ(Engine::SdlMixerAudio::Decode(Wav(), "Beep", error), nullptr);
  EXPECT_NE(error.find("no audio device"), std::string::npos) << error;
}

}  // namespace
