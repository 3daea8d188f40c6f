#pragma once
// Steps every enabled video player once a frame, in the texture-upload slot, with the frame's
// unscaled time (a video keeps playing while the game is paused), writing due frames through the
// render device.
//
//   Engine::VideoSystem video(scenes, device);
//   Engine::RegisterFfmpegVideoReader();

#include "engine/core/Event.h"
#include "engine/scene/SystemList.h"
#include "engine/video/VideoPlayer.h"

namespace Engine {

class RenderDevice;
class SceneManager;

class VideoSystem {
 public:
  VideoSystem(SceneManager& scenes, RenderDevice& device);
  VideoSystem(const VideoSystem&) = delete;
  VideoSystem& operator=(const VideoSystem&) = delete;

  void Step(double unscaledSeconds);

 private:
  RenderDevice* device_;
  SystemList<VideoPlayer> players_;
  ScopedConnection slot_;
};

}  // namespace Engine
