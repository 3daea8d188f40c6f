// Sources on the null output, as headless runs and tests hear them: clips end on unscaled time,
// loop, pause and resume where they were, overlap as one-shots, follow their object, and the
// listener's volume and pause and the application's focus reach the mix.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/scene/Object.h"
#include "engine/time/Time.h"
#include "tests/engine/audio/AudioScene.h"
#include "tests/engine/audio/TestSounds.h"
#include "tests/support/CapturedDiagnostics.h"
#include "tests/support/CaseNames.h"

namespace {

using Halvorn::Testing::AudioScene;
using Halvorn::Testing::Tone;

struct TimeScaleCase {
  const char* name;
  float timeScale;
};
std::string CaseName(const TimeScaleCase& c) { return c.name; }
void PrintTo(const TimeScaleCase& c, std::ostream* os) { *os << c.name; }

class ClipEnd : public testing::TestWithParam<TimeScaleCase> {};

// The clip must still play before each of the 32 frames (32 / 64 = 0.5 s) and be over right after
// the last. Frame times are exact binary fractions, so the loop cannot run one frame too many
// through rounding.
TEST_P(ClipEnd, AHalfSecondClipEndsWhenHalfASecondOfRealTimeHasPassed) {
  AudioScene scene;
  Engine::Time::SetTimeScale(GetParam().timeScale);
  Engine::AudioSource& source = scene.AddSource(Tone(440, 0.5));
  source.Play();
  double elapsed = 0;
  while (elapsed < 0.5) {
    ASSERT_TRUE(source.IsPlaying()) << "ended early, after " << elapsed << " s";
    scene.Run();
    elapsed += Engine::Time::UnscaledDeltaTime();
  }
  EXPECT_FALSE(source.IsPlaying()) << "still playing after " << elapsed << " s";
  EXPECT_FALSE(source.IsPaused());
  // The voice must be given back too, not just reported as finished.
  EXPECT_EQ(scene.Audio().Mixer().AliveVoices(), 0);
}

// At time scale 0 scaled time stands still, so that case passes only if the clip runs on unscaled
// time.
INSTANTIATE_TEST_SUITE_P(TimeScales, ClipEnd,
                         testing::Values(TimeScaleCase{"NormalTime", 1}, TimeScaleCase{"GamePaused", 0}),
                         Halvorn::Testing::NameOfCase{});

TEST(AudioSource, ALoopingClipStartsOverAtItsEnd) {
  AudioScene scene;
  Engine::AudioSource& source = scene.AddSource(Tone(440, 0.5));
  source.SetLoop(true);
  source.Play();
  scene.Run(48);  // 0.75 s
  EXPECT_TRUE(source.IsPlaying());
  // 0.75 s played of a 0.5 s clip leaves 0.25 s into the second round.
  EXPECT_NEAR(source.Time(), 0.25, 1e-3);
  // Turning the loop off lets it end at the next end of the clip.
  source.SetLoop(false);
  // From 0.25 s, 15 frames reach 0.484 s, just short of the end, and the next two reach 0.516 s,
  // just past it.
  scene.Run(15);
  EXPECT_TRUE(source.IsPlaying());
  scene.Run(2);
  EXPECT_FALSE(source.IsPlaying());
}

TEST(AudioSource, APausedSourceIsNotPlayingAndResumesWhereItWasPaused) {
  AudioScene scene;
  Engine::AudioSource& source = scene.AddSource(Tone(440, 0.5));
  source.Play();
  scene.Run(8);  // 0.125 s
  source.Pause();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_TRUE(source.IsPaused());
  const float pausedAt = source.Time();
  EXPECT_NEAR(pausedAt, 0.125, 1e-3);
  // Drops what sounded before the pause, so that the peak below covers the paused stretch alone.
  scene.Output().ClearRecorded();
  // A full second, twice the clip's length, so a clip that secretly ran on would have ended.
  scene.Run(64);
  EXPECT_FLOAT_EQ(source.Time(), pausedAt);
  EXPECT_EQ(Halvorn::Testing::Peak(scene.Output().Recorded()), 0) << "a paused source sounded";
  EXPECT_TRUE(source.IsPaused()) << "a paused source must stay paused however long it waits";

  source.UnPause();
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_FALSE(source.IsPaused());
  scene.Run(23);  // 0.125 + 0.359 s
  EXPECT_TRUE(source.IsPlaying());
  scene.Run(1);  // 0.5 s
  EXPECT_FALSE(source.IsPlaying());
}

// Pause has an effect only on a playing source, and Stop also clears a pause; otherwise a later
// UnPause could start something nobody played.
TEST(AudioSource, PausingWhatDoesNotPlayLeavesItStopped) {
  AudioScene scene;
  Engine::AudioSource& source = scene.AddSource(Tone(440, 0.5));
  source.Pause();
  EXPECT_FALSE(source.IsPaused());
  source.Play();
  source.Pause();
  source.Stop();
  EXPECT_FALSE(source.IsPaused());
  EXPECT_FALSE(source.IsPlaying());
}

TEST(AudioSource, OneShotsOverlapTheClipAndEachOther) {
  AudioScene scene;
  // At 44100 samples a second a 441 Hz tone has exactly 100 samples a period, so the overlapping
  // tones peak on the same samples and their amplitudes add up: 3 * 8000 = 24000, checked within
  // 1%.
  const auto clip = Tone(441, 1.0, 8000);
  const auto shot = Tone(441, 0.25, 8000);
  Engine::AudioSource& source = scene.AddSource(clip);
  source.Play();
  source.PlayOneShot(shot);
  source.PlayOneShot(shot);
  scene.Run(8);
  // Three tones started together, in phase: their sum.
  EXPECT_NEAR(Halvorn::Testing::Peak(scene.Output().Recorded()), 24000, 240);
  // 20 frames in all are 0.3125 s, beyond the 0.25 s one-shots but well inside the 1 s clip, so
  // what is recorded next holds the clip alone.
  scene.Run(12);  // past the one-shots' end
  scene.Output().ClearRecorded();
  scene.Run(8);
  EXPECT_NEAR(Halvorn::Testing::Peak(scene.Output().Recorded()), 8000, 80);
  EXPECT_TRUE(source.IsPlaying());

  // A one-shot alone keeps the source playing until it ends; Stop ends it too.
  source.Stop();
  source.PlayOneShot(shot);
  EXPECT_TRUE(source.IsPlaying());
  source.Stop();
  EXPECT_FALSE(source.IsPlaying());
  scene.Output().ClearRecorded();
  scene.Run(4);
  EXPECT_EQ(Halvorn::Testing::Peak(scene.Output().Recorded()), 0);
}

TEST(AudioSource, PitchTwoPlaysAnOctaveHigherInHalfTheTime) {
  AudioScene scene;
  Engine::AudioSource& source = scene.AddSource(Tone(440, 0.5));
  source.SetPitch(2);
  source.Play();
  // At double speed 15 frames cover 0.469 s of the 0.5 s clip, and the sixteenth reaches its end.
  scene.Run(15);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_NEAR(Halvorn::Testing::MeasuredHertz(scene.Output().Recorded(), 44100), 880, 8.8);
  scene.Run(1);  // 0.25 s
  EXPECT_FALSE(source.IsPlaying());
}

TEST(AudioSource, VolumeScalesTheAmplitude) {
  AudioScene scene;
  Engine::AudioSource& source = scene.AddSource(Tone(441, 0.5, 20000));
  source.SetVolume(0.5f);
  source.Play();
  scene.Run(8);
  EXPECT_NEAR(Halvorn::Testing::Peak(scene.Output().Recorded()), 10000, 100);
  // Volume is clamped to at most 1, so a large value cannot amplify the clip.
  source.SetVolume(7);
  EXPECT_FLOAT_EQ(source.Volume(), 1);
}

struct PitchCase {
  const char* name;
  float pitch;
};
std::string CaseName(const PitchCase& c) { return c.name; }
void PrintTo(const PitchCase& c, std::ostream* os) { *os << c.name; }

class RefusedPitch : public testing::TestWithParam<PitchCase> {};

// A refused pitch becomes the minimum speed, even an infinite one, and setting the same bad value
// again must not warn again.
TEST_P(RefusedPitch, IsClampedToASmallPositiveSpeedWithOneWarning) {
  AudioScene scene;
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  Engine::AudioSource& source = scene.AddSource(Tone(440, 0.5));
  source.Play();
  source.SetPitch(GetParam().pitch);
  source.SetPitch(GetParam().pitch);  // as a curve would, every frame
  EXPECT_FLOAT_EQ(source.Pitch(), Engine::AudioSource::kMinPitch);
  EXPECT_EQ(diagnostics.Count(Engine::Severity::Warning), 1);
  EXPECT_TRUE(diagnostics.Contains("pitch")) << "the warning should say what was refused";
  // 64 frames are one second, and the position advances by pitch times elapsed time, so Time then
  // equals the minimum pitch itself.
  scene.Run(64);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_NEAR(source.Time(), Engine::AudioSource::kMinPitch, 1e-3) << "the clip should move on, slowly";
}

// NaN has a case of its own because each ordered comparison with it is false, so a plain test for
// pitch <= 0 would let it through.
INSTANTIATE_TEST_SUITE_P(Pitches, RefusedPitch,
                         testing::Values(PitchCase{"Zero", 0}, PitchCase{"Negative", -2},
                                         PitchCase{"NotANumber", std::numeric_limits<float>::quiet_NaN()},
                                         PitchCase{"Infinite", std::numeric_limits<float>::infinity()}),
                         Halvorn::Testing::NameOfCase{});

TEST(AudioSource, FollowsItsObjectAndComponent) {
  AudioScene scene;
  Engine::AudioSource& source = scene.AddSource(Tone(440, 1.0));
  // AddSource turns this off; it is needed here so that enabling the component or activating the
  // object starts the clip again.
  source.SetPlayOnAwake(true);
  source.Play();
  scene.Run(8);

  source.SetEnabled(false);
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(scene.Audio().Mixer().AliveVoices(), 0);
  // Enabled again, play-on-awake plays it from the start.
  source.SetEnabled(true);
  EXPECT_TRUE(source.IsPlaying());
  // Zero shows a fresh start: 0.125 s had been played before the component was disabled.
  EXPECT_FLOAT_EQ(source.Time(), 0);

  source.GetGameObject().SetActive(false);
  EXPECT_EQ(scene.Audio().Mixer().AliveVoices(), 0);
  source.GetGameObject().SetActive(true);
  source.PlayOneShot(Tone(440, 1.0));
  // One voice is the clip, restarted when the object became active, and the other is the one-shot.
  EXPECT_EQ(scene.Audio().Mixer().AliveVoices(), 2);
  Engine::Object::Destroy(source.GetGameObject());
  // Gives the destruction a frame to take effect before the voices are counted.
  scene.Run();
  EXPECT_EQ(scene.Audio().Mixer().AliveVoices(), 0);
}

TEST(AudioSource, StartsAtTheTimeSetWhileStopped) {
  AudioScene scene;
  Engine::AudioSource& source = scene.AddSource(Tone(440, 0.5));
  // A position set on a stopped source is kept for the next Play. From 0.25 s, 16 frames (0.25 s)
  // then reach the end.
  source.SetTime(0.25f);
  source.Play();
  EXPECT_NEAR(source.Time(), 0.25, 1e-4);
  scene.Run(16);
  EXPECT_FALSE(source.IsPlaying());
  source.SetTime(99);  // past the end: the end
  EXPECT_FLOAT_EQ(source.Time(), 0.5f);
}

// The frames here have no audio system attached, so both play calls must be harmless and leave the
// source stopped.
TEST(AudioSource, WithoutAnAudioSystemNothingPlays) {
  Halvorn::Testing::HeadlessFrames frames;
  Engine::AudioSource& source = Engine::GameObject::Create("Mute").AddComponent<Engine::AudioSource>();
  source.SetClip(Tone(440, 0.5));
  source.Play();
  source.PlayOneShot(Tone(440, 0.5));
  EXPECT_FALSE(source.IsPlaying());
}

TEST(AudioListener, VolumeZeroIsSilenceWhileTimeGoesOn) {
  AudioScene scene;
  Engine::AudioSource& source = scene.AddSource(Tone(440, 0.5));
  // The listener's volume is static; AudioScene resets it at both ends, so it does not carry over
  // into other tests.
  Engine::AudioListener::SetVolume(0);
  source.Play();
  scene.Run(8);
  EXPECT_EQ(Halvorn::Testing::Peak(scene.Output().Recorded()), 0);
  EXPECT_NEAR(source.Time(), 0.125, 1e-3);
  Engine::AudioListener::SetVolume(1);
  scene.Run(1);
  // The recording is not cleared, but everything before was silent, so the peak must come from the
  // single frame after the volume returned.
  EXPECT_GT(Halvorn::Testing::Peak(scene.Output().Recorded()), 15000);
}

// Tries three separate holds in turn, the listener's pause, lost focus and the application's
// pause. Eight frames under each must leave the position at the 0.125 s reached before.
TEST(AudioListener, PauseAndLostFocusHoldEverySource) {
  AudioScene scene;
  Engine::AudioSource& source = scene.AddSource(Tone(440, 0.5));
  source.Play();
  scene.Run(8);
  Engine::AudioListener::SetPause(true);
  scene.Run(8);
  EXPECT_NEAR(source.Time(), 0.125, 1e-3);
  Engine::AudioListener::SetPause(false);
  scene.Scenes().ApplicationFocus(false);
  scene.Run(8);
  EXPECT_NEAR(source.Time(), 0.125, 1e-3);
  // The pause begins before focus returns, so the source stays held throughout, and regaining
  // focus must not lift the pause.
  scene.Scenes().ApplicationPause(true);
  scene.Scenes().ApplicationFocus(true);
  scene.Run(8);
  EXPECT_NEAR(source.Time(), 0.125, 1e-3);
  scene.Scenes().ApplicationPause(false);
  scene.Run(8);
  // With the last hold gone, 8 frames add 0.125 s to the held position, so none of the held time
  // was counted.
  EXPECT_NEAR(source.Time(), 0.25, 1e-3);
  EXPECT_TRUE(source.IsPlaying()) << "a held source is not a paused one";
}

}  // namespace
