#pragma once
// The OpenGL 3.3 core device, on the context current when it is made (the SDL window's). Meshes
// and textures are copied to the GPU on first use and again when their version moves; copies of
// resources not drawn for a while are freed. Render textures get a framebuffer (multisampled and
// resolved when they ask for samples); an incomplete one is reported once and never drawn into.
// Front faces wind clockwise, as the engine's meshes do.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/GlPrograms.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Texture.h"

namespace Engine {

class GlRenderDevice final : public RenderDevice {
 public:
  // Null, with `error` saying why, when the context lacks what the device needs.
  static std::unique_ptr<GlRenderDevice> Create(std::string& error);
  ~GlRenderDevice() override;

  // The render size: the window's drawable size unless Screen::SetResolution chose another.
  int Width() const override;
  int Height() const override;
  int MaxTextureSize() const override { return maxTextureSize_; }

  bool BeginPass(const CameraPass& pass) override;
  void Draw(const DrawCall& draw) override;
  void EndPass() override;
  void EndFrame() override;
  bool WritePixels(RenderTexture& target, std::span<const std::uint8_t> rgba) override;

  // The pixels of a render texture as tightly packed RGBA rows, top row first; false when the
  // texture has no drawn storage.
  bool ReadPixels(const RenderTexture& texture, std::vector<std::uint8_t>& rgba);
  int GraphicsMemoryMegabytes() const override;
  int ShaderLevel() const override { return 33; }

 private:
  struct GpuMesh {
    unsigned vao = 0, vertexBuffer = 0, indexBuffer = 0;
    std::uint64_t version = ~0ull;
    std::vector<std::size_t> subMeshStart, subMeshCount;
    std::int64_t lastUsed = 0;
  };
  struct GpuTarget {
    unsigned framebuffer = 0, color = 0, depth = 0;
    unsigned msaaFramebuffer = 0, msaaColor = 0;
    std::uint64_t version = ~0ull;
    bool complete = false;
    bool reported = false;
    int width = 0, height = 0;
    std::int64_t lastUsed = 0;
  };

  struct GpuTexture {
    unsigned id = 0;
    std::uint64_t version = ~0ull;
    FilterMode filter = FilterMode::Bilinear;
    std::int64_t lastUsed = 0;
  };

  GlRenderDevice() = default;
  unsigned Sampled(const Texture* texture);
  GpuMesh& Upload(const Mesh& mesh);
  GpuTarget* Target(RenderTexture& texture);
  void BuildTarget(GpuTarget& target, int width, int height, unsigned colorFormat, unsigned pixelType, int depthBits,
                   int samples);
  // Where screen passes draw when the frame is multisampled or its render size is not the
  // window's; null when they draw straight to the window.
  GpuTarget* FrameTarget();
  void PresentFrameTarget();
  void FreeMesh(GpuMesh& mesh);
  void FreeTarget(GpuTarget& target);
  void Collect();

  int maxTextureSize_ = 4096;
  GlPrograms programs_;
  unsigned whiteTexture_ = 0;
  std::unordered_map<std::uint64_t, GpuMesh> meshes_;
  std::unordered_map<std::uint64_t, GpuTarget> targets_;
  std::unordered_map<std::uint64_t, GpuTexture> textures_;
  GpuTarget frameTarget_;
  int frameSamples_ = 0;
  bool frameDrawn_ = false;
  GpuTarget* passTarget_ = nullptr;
  CameraPass pass_;
  std::int64_t frame_ = 0;
};

}  // namespace Engine
