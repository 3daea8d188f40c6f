#pragma once
// The device of a run without a window: it keeps every setting and counts passes and draws but
// draws nothing. The render system culls, sorts and raises its hooks as it does on any device.

#include "engine/render/RenderDevice.h"

namespace Engine {

class NullRenderDevice final : public RenderDevice {
 public:
  NullRenderDevice(int width, int height) : width_(width), height_(height) {}

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  int MaxTextureSize() const override { return 16384; }
  void Resize(int width, int height) {
    width_ = width;
    height_ = height;
  }

  bool BeginPass(const CameraPass& /*pass*/) override {
    ++passes_;
    return true;
  }
  void Draw(const DrawCall& /*draw*/) override { ++draws_; }
  void EndPass() override {}
  void EndFrame() override { ++frames_; }
  // Keeps no pixels: counts the writes of the right size.
  bool WritePixels(RenderTexture& target, std::span<const std::uint8_t> rgba) override {
    if (!target.IsCreated() ||
        rgba.size() != static_cast<std::size_t>(target.Width()) * static_cast<std::size_t>(target.Height()) * 4)
      return false;
    ++pixelWrites_;
    return true;
  }

  std::int64_t Passes() const { return passes_; }
  std::int64_t Draws() const { return draws_; }
  std::int64_t Frames() const { return frames_; }
  std::int64_t PixelWrites() const { return pixelWrites_; }

 private:
  int width_;
  int height_;
  std::int64_t passes_ = 0;
  std::int64_t draws_ = 0;
  std::int64_t frames_ = 0;
  std::int64_t pixelWrites_ = 0;
};

}  // namespace Engine
