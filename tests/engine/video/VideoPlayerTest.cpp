// Video players headless, on the null device: frames are decoded and counted, playback starts
// when the URL is set, ends once or loops at every loop point, and files that cannot be played
// end in an error event naming them, never a crash or a hang.

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <random>

#include "engine/render/NullRenderDevice.h"
#include "tests/engine/video/VideoScene.h"
#include "tests/support/CapturedDiagnostics.h"
#include "tests/support/CaseNames.h"
#include "tests/support/HeadlessFrames.h"

namespace {

using Halvorn::Testing::VideoScene;

// Plays videos on simulated frames of 1/32 s, so 32 frames make one second and a picture of the 10
// frames a second clip lasts just over three of them. RunUntil drives those frames through the
// callback given to the scene.
class VideoPlayback : public testing::Test {
 protected:
  VideoPlayback()
      : frames_(1.0 / 32), device_(128, 128), scene_(frames_.Scenes(), device_, [this] { frames_.Run(); }) {}

  std::shared_ptr<Engine::RenderTexture> Texture() { return std::make_shared<Engine::RenderTexture>(128, 128, 0); }

  // Counts what a player raises.
  struct Heard {
    int prepared = 0, ended = 0, errors = 0;
    std::string error;
  };
  // The handlers keep a reference to `heard`, so it must live for as long as frames are run. Call
  // this before SetUrl, which starts playback, so that no event is missed.
  void Listen(Engine::VideoPlayer& player, Heard& heard) {
    connections_.push_back(player.PrepareCompleted.Connect([&](Engine::VideoPlayer&) { ++heard.prepared; }));
    connections_.push_back(player.LoopPointReached.Connect([&](Engine::VideoPlayer&) { ++heard.ended; }));
    connections_.push_back(player.ErrorReceived.Connect([&](Engine::VideoPlayer&, const std::string& message) {
      ++heard.errors;
      heard.error = message;
    }));
  }

  Halvorn::Testing::HeadlessFrames frames_;
  Engine::NullRenderDevice device_;
  VideoScene scene_;
  // Keeps the handlers' connections for the whole test; being the last member, it is destroyed
  // before the scene and frames.
  std::vector<Engine::ScopedConnection> connections_;
};

TEST_F(VideoPlayback, PlaysToItsEndOnceWhenItsUrlIsSet) {
  auto texture = Texture();
  Engine::VideoPlayer& player = scene_.AddPlayer(texture);
  Heard heard;
  Listen(player, heard);
  player.SetUrl(VideoScene::Clip().string());
  EXPECT_TRUE(player.IsPlaying()) << "setting the URL starts playback";
  // Errors stop the wait too, so a failed clip reports its message at once instead of running to
  // the limit.
  ASSERT_TRUE(scene_.RunUntil([&] { return heard.ended > 0 || heard.errors > 0; })) << "never ended";
  EXPECT_EQ(heard.errors, 0) << heard.error;
  EXPECT_EQ(heard.prepared, 1);
  EXPECT_TRUE(player.IsPrepared());
  EXPECT_EQ(player.Info().width, 64);
  EXPECT_NEAR(player.Info().frameRate, 10, 0.01);
  // The clip has 2 s * 10 = 20 frames, numbered from 0, so 20 are shown, each written once to the
  // device, and the last is number 19.
  EXPECT_EQ(player.FramesShown(), 20) << "every frame of the 2 s clip, each once";
  EXPECT_EQ(device_.PixelWrites(), 20);
  EXPECT_EQ(player.Frame(), 19);
  EXPECT_GE(player.Time(), 2.0);
  EXPECT_FALSE(player.IsPlaying());

  // Forty frames are 1.25 s, time enough for an unwanted second pass to show.
  frames_.Run(40);
  EXPECT_EQ(heard.ended, 1) << "a player that is not looping ends once";
  EXPECT_EQ(player.FramesShown(), 20);
}

TEST_F(VideoPlayback, ALoopingPlayerStartsOverAtEveryLoopPoint) {
  Engine::VideoPlayer& player = scene_.AddPlayer(Texture());
  Heard heard;
  Listen(player, heard);
  player.SetIsLooping(true);
  player.SetUrl(VideoScene::Clip().string());
  ASSERT_TRUE(scene_.RunUntil([&] { return heard.ended >= 2 || heard.errors > 0; }));
  EXPECT_EQ(heard.errors, 0) << heard.error;
  EXPECT_EQ(heard.prepared, 1);
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_LT(player.Time(), 0.2) << "the second pass has just begun";
  ASSERT_TRUE(scene_.RunUntil([&] { return player.Frame() == 5; }));
  // Two full passes give 40 pictures, and frames 0 to 5 of the next give 6 more. The count runs on
  // over loops while Frame starts again from 0.
  EXPECT_EQ(player.FramesShown(), 46);
}

TEST_F(VideoPlayback, PauseHoldsThePictureAndPlayGoesOn) {
  Engine::VideoPlayer& player = scene_.AddPlayer(Texture());
  player.SetUrl(VideoScene::Clip().string());
  ASSERT_TRUE(scene_.RunUntil([&] { return player.Frame() >= 3; }));
  player.Pause();
  EXPECT_TRUE(player.IsPaused());
  const double time = player.Time();
  const auto frame = player.Frame();
  // A second of frames, in which a running clip would have moved on by about ten pictures.
  frames_.Run(32);
  EXPECT_EQ(player.Time(), time);
  EXPECT_EQ(player.Frame(), frame);
  player.Play();
  ASSERT_TRUE(scene_.RunUntil([&] { return player.Frame() > frame; }));

  player.Stop();
  // Unlike Pause, Stop gives up the prepared video: the frame returns to -1, meaning no picture
  // yet, and the time to zero.
  EXPECT_FALSE(player.IsPrepared());
  EXPECT_EQ(player.Frame(), -1);
  EXPECT_EQ(player.Time(), 0);
}

TEST_F(VideoPlayback, WithoutAUrlOrWhilePlayOnAwakeIsOffNothingStarts) {
  Engine::VideoPlayer& player = scene_.AddPlayer(Texture());
  // Has to come before SetUrl, which would otherwise start playback by itself.
  player.SetPlayOnAwake(false);
  player.SetUrl(VideoScene::Clip().string());
  frames_.Run(8);
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_FALSE(player.IsPrepared());
  player.Play();
  ASSERT_TRUE(scene_.RunUntil([&] { return player.Frame() >= 0; }));
}

// A reader that gives ten tiny frames, but only once its gate opens: a decoder as slow as it gets.
struct Gate {
  // Guards `open`, which the test's thread sets and the reader's thread waits on.
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;
  void Open() {
    {
      // Changing the flag under the lock means a reader cannot check it, find it closed and then
      // miss the notification. The gate stays open, so later reads pass straight through.
      std::lock_guard lock(mutex);
      open = true;
    }
    changed.notify_all();
  }
};

class GatedReader final : public Engine::IVideoReader {
 public:
  // Shared: a reader left stuck by its player may outlive the test.
  explicit GatedReader(std::shared_ptr<Gate> gate) : gate_(std::move(gate)) {}
  bool Open(const std::string&, std::string&) override { return true; }
  Engine::VideoInfo Info() const override { return {8, 8, 10, 1}; }
  bool SetOutputSize(int, int, std::string&) override { return true; }
  // Blocks the calling thread until the gate opens, then gives ten black, fully transparent 8x8
  // pictures timed 0.0 to 0.9 s, followed by End.
  Engine::VideoRead Read(Engine::VideoFrame& frame, std::string&) override {
    std::unique_lock lock(gate_->mutex);
    // The condition is tested before sleeping and after each wake-up, so an already open gate does
    // not block and a spurious wake-up does no harm.
    gate_->changed.wait(lock, [&] { return gate_->open; });
    if (next_ == 10) return Engine::VideoRead::End;
    frame.time = next_++ * 0.1;
    frame.width = frame.height = 8;
    frame.rgba.assign(8 * 8 * 4, 0);
    return Engine::VideoRead::Frame;
  }
  bool Rewind(std::string&) override { return true; }

 private:
  std::shared_ptr<Gate> gate_;
  int next_ = 0;
};

TEST_F(VideoPlayback, ALateDecoderHoldsThePictureButNeverTheFrameLoop) {
  auto gate = std::make_shared<Gate>();
  // Replaces the FFmpeg reader that the scene registered, and must come before SetUrl. The scene's
  // destructor clears the factory, so it does not carry over into the next test.
  Engine::VideoPlayer::SetReaderFactory([gate] { return std::make_unique<GatedReader>(gate); });
  Engine::VideoPlayer& player = scene_.AddPlayer(std::make_shared<Engine::RenderTexture>(8, 8, 0));
  Heard heard;
  Listen(player, heard);
  player.SetUrl("/videos/slow.mkv");
  // Preparing succeeds with the gate shut because only Read waits on it.
  ASSERT_TRUE(scene_.RunUntil([&] { return player.IsPrepared(); }));
  // This is longer than the whole one-second video, so if the clock ran during the wait, pictures
  // would be skipped and the count of 10 below would fail.
  frames_.Run(64);  // two seconds of frames while the decoder gives nothing
  EXPECT_EQ(player.Frame(), -1);
  EXPECT_EQ(player.Time(), 0) << "the video waits for its first frame";
  EXPECT_TRUE(player.IsPlaying());

  gate->Open();
  ASSERT_TRUE(scene_.RunUntil([&] { return heard.ended > 0; }));
  EXPECT_EQ(player.FramesShown(), 10) << "no frame is skipped for the time spent waiting";
  EXPECT_EQ(heard.errors, 0) << heard.error;
}

TEST_F(VideoPlayback, AStuckDecoderDoesNotHoldUpItsPlayersEnd) {
  auto gate = std::make_shared<Gate>();
  Engine::VideoPlayer::SetReaderFactory([gate] { return std::make_unique<GatedReader>(gate); });
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  Engine::VideoPlayer& player = scene_.AddPlayer(nullptr);
  player.SetUrl("/videos/stuck.mkv");
  ASSERT_TRUE(scene_.RunUntil([&] { return player.IsPrepared(); }));
  // Stop has to return although the reader's thread cannot, and it reports that with the message
  // checked next.
  player.Stop();  // the reader is inside Read, waiting
  EXPECT_TRUE(diagnostics.Contains("did not stop in time"));
  EXPECT_FALSE(player.IsPlaying());
  // Lets the waiting thread leave Read; the reader's own share of the gate keeps it alive until
  // then.
  gate->Open();
}

struct BrokenVideo {
  const char* name;
  // A function, not a string, because the folder exists only once the test is running.
  std::function<std::string(const Halvorn::Testing::TempFolder&)> url;  // makes the file, gives the URL
  const char* error;                                                    // a part of the message
};
std::string CaseName(const BrokenVideo& c) { return c.name; }
// GoogleTest finds this by argument lookup and prints the case's name instead of the struct's raw
// bytes.
void PrintTo(const BrokenVideo& c, std::ostream* os) { *os << c.name; }

std::string Written(const Halvorn::Testing::TempFolder& folder, const std::string& bytes) {
  return folder.Write("creative.mkv", bytes).string();
}
std::string ClipBytes() {
  std::ifstream in(VideoScene::Clip(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// The fixed seed gives the same bytes on each run, so a failure can be repeated.
std::string Noise(std::size_t size) {
  std::mt19937 random(11);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

class UnplayableVideo : public VideoPlayback, public testing::WithParamInterface<BrokenVideo> {};

// However the file is broken, the player must raise exactly one error and no end event, with the
// URL in both the event and the log.
TEST_P(UnplayableVideo, EndsWithOneErrorEventNamingIt) {
  Halvorn::Testing::TempFolder folder;
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  Engine::VideoPlayer& player = scene_.AddPlayer(Texture());
  Heard heard;
  Listen(player, heard);
  const std::string url = GetParam().url(folder);
  player.SetUrl(url);
  ASSERT_TRUE(scene_.RunUntil([&] { return heard.errors > 0 || heard.ended > 0; })) << "neither ended nor failed";
  EXPECT_EQ(heard.errors, 1);
  EXPECT_EQ(heard.ended, 0) << "an unplayable video does not reach its end";
  EXPECT_NE(heard.error.find(url), std::string::npos) << heard.error;
  EXPECT_NE(heard.error.find(GetParam().error), std::string::npos) << heard.error;
  EXPECT_TRUE(diagnostics.Contains(url));
  EXPECT_FALSE(player.IsPlaying());
  // A few more frames show that the player neither retries nor raises the error again.
  frames_.Run(8);
  EXPECT_EQ(heard.errors, 1);
}

// Empty and Noise expect just "cannot be", which accepts a failure at opening as well as at
// playing. The two damaged clips must fail as "cannot be played", and the last two cases are
// refused for where they point, without a file being made.
INSTANTIATE_TEST_SUITE_P(
    Files, UnplayableVideo,
    testing::Values(
        BrokenVideo{"Missing", [](const auto& f) { return (f.Path() / "gone.mkv").string(); }, "cannot be opened"},
        BrokenVideo{"Empty", [](const auto& f) { return Written(f, ""); }, "cannot be"},
        BrokenVideo{"Noise", [](const auto& f) { return Written(f, Noise(20000)); }, "cannot be"},
        BrokenVideo{"CutInHalf",
                    [](const auto& f) { return Written(f, ClipBytes().substr(0, ClipBytes().size() / 2)); },
                    "cannot be played"},
        BrokenVideo{"NoiseAfterItsHeader",
                    [](const auto& f) {
                      std::string bytes = ClipBytes();
                      // Keeps the first 600 bytes and overwrites the rest at the same length: a
                      // 5000-byte clip would get 4400 bytes of noise. The clip must be longer than
                      // 600 bytes, or the unsigned subtraction wraps around.
                      const std::string noise = Noise(bytes.size() - 600);
                      bytes.replace(600, noise.size(), noise);
                      return Written(f, bytes);
                    },
                    "cannot be played"},
        BrokenVideo{"WebAddress", [](const auto&) { return std::string("https://ads.example/creative.mp4"); },
                    "only local files"},
        BrokenVideo{"OutsideTheContentFolder", [](const auto&) { return std::string("../../etc/passwd"); },
                    "outside the content folder"}),
    Halvorn::Testing::NameOfCase{});

TEST_F(VideoPlayback, PicturesLargerThanARenderTextureMayBeAreRefused) {
  // The limit is shared by all render textures, so the old value is kept and put back for the
  // tests that follow.
  const int before = Engine::RenderTexture::MaxSize();
  Engine::RenderTexture::SetMaxSize(32);
  Engine::VideoPlayer& player = scene_.AddPlayer(nullptr);
  Heard heard;
  Listen(player, heard);
  player.SetUrl(VideoScene::Clip().string());
  // EXPECT, not ASSERT: a failed assertion would leave the test here and skip restoring the limit
  // on the next line.
  EXPECT_TRUE(scene_.RunUntil([&] { return heard.errors > 0 || heard.ended > 0; }));
  Engine::RenderTexture::SetMaxSize(before);
  EXPECT_EQ(heard.errors, 1);
  // The clip is 64x64 and the limit 32, and the message has to give both sizes.
  EXPECT_NE(heard.error.find("64x64, larger than the 32 pixels"), std::string::npos) << heard.error;
}

}  // namespace
