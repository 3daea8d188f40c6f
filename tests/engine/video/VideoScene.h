#pragma once
// A headless scene with a video system on the device the test gives, and the test clip written
// once into a folder of its own. Frames are run until something holds, letting the decoder's
// thread catch up between frames; a run that never gets there fails after a generous limit.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/render/RenderDevice.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/video/FfmpegVideoReader.h"
#include "engine/video/VideoSystem.h"
#include "tests/engine/video/TestVideos.h"
#include "tests/support/TempFolder.h"

namespace Halvorn::Testing {

class VideoScene {
 public:
  VideoScene(Engine::SceneManager& scenes, Engine::RenderDevice& device, std::function<void()> runFrame)
      : video_(scenes, device), runFrame_(std::move(runFrame)) {
    Engine::RegisterFfmpegVideoReader();
  }
  ~VideoScene() { Engine::VideoPlayer::SetReaderFactory({}); }

  // The test clip (2 s at 10 frames a second, 64x64, red then blue), made once per run.
  static const std::filesystem::path& Clip() {
    static TempFolder folder;
    static const std::filesystem::path clip = [] {
      const std::filesystem::path file = folder.Path() / "clip.mkv";
      WriteTestVideo(file);
      return file;
    }();
    return clip;
  }

  Engine::VideoPlayer& AddPlayer(std::shared_ptr<Engine::RenderTexture> target, const std::string& name = "Screen") {
    Engine::VideoPlayer& player = Engine::GameObject::Create(name).AddComponent<Engine::VideoPlayer>();
    player.SetTargetTexture(target);
    return player;
  }

  // Runs frames until `done` holds; false when it did not within the limit.
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 2000) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int i = 0; i < maxFrames && std::chrono::steady_clock::now() < giveUp; ++i) {
      if (done()) return true;
      runFrame_();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

 private:
  Engine::VideoSystem video_;
  std::function<void()> runFrame_;
};

}  // namespace Halvorn::Testing
