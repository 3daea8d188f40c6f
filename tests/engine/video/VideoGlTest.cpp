// A video played on the GL device lands in its render texture: the middle of the clip shows its
// second colour in the texture's centre, as a person looking at the widget would see it.

#include <gtest/gtest.h>

#include "tests/engine/render/GlScene.h"
#include "tests/engine/video/VideoScene.h"

namespace {

using Halvorn::Testing::GlSceneTest;
using Halvorn::Testing::Near;
using Halvorn::Testing::VideoScene;

class GlRenderVideo : public GlSceneTest {};

TEST_F(GlRenderVideo, TheMiddleFrameFillsTheRenderTexture) {
  VideoScene scene(Engine::SceneManager::Current(), Device(), [this] { Scene().Run(); });
  auto texture = std::make_shared<Engine::RenderTexture>(128, 128, 0);
  Engine::VideoPlayer& player = scene.AddPlayer(texture);
  player.SetUrl(VideoScene::Clip().string());
  ASSERT_TRUE(scene.RunUntil([&] { return player.Frame() >= 0; }));
  std::vector<std::uint8_t> rgba;
  ASSERT_TRUE(Device().ReadPixels(*texture, rgba));
  EXPECT_TRUE(Near(At(rgba, 128, 128, 64, 64), 200, 40, 40, 12)) << At(rgba, 128, 128, 64, 64);
  // Frame 10 of 20 opens the clip's second half.
  ASSERT_TRUE(scene.RunUntil([&] { return player.Frame() >= 10; })) << "the video never reached its middle";
  // Frames of this scene last a quarter of a second: the middle frame or one shortly after.
  ASSERT_LE(player.Frame(), 13);
  ASSERT_TRUE(Device().ReadPixels(*texture, rgba));
  Save(rgba, 128, 128, "-middle");
  const Halvorn::Testing::Pixel centre = At(rgba, 128, 128, 64, 64);
  EXPECT_TRUE(Near(centre, 40, 60, 220, 12)) << centre;

  ASSERT_TRUE(scene.RunUntil([&] { return !player.IsPlaying(); }));
  EXPECT_EQ(player.Frame(), 19) << "the last frame stays on show";
}

}  // namespace
