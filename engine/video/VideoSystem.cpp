/*
 * Hooks Step into the texture-upload slot through the connection held in slot_; Step then passes
 * the elapsed time and the device on to each player's Advance.
 */
#include "engine/video/VideoSystem.h"

#include "engine/loop/FrameSlots.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace Engine {

VideoSystem::VideoSystem(SceneManager& scenes, RenderDevice& device) : device_(&device), players_(scenes) {
  slot_ = scenes.Slots().At(FrameSlot::TextureUploads).Connect([this] { Step(Time::UnscaledDeltaTime()); });
}

void VideoSystem::Step(double unscaledSeconds) {
  players_.ForEach([&](VideoPlayer& player) { player.Advance(unscaledSeconds, *device_); });
}

}  // namespace Engine
