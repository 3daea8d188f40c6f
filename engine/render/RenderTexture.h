#pragma once
// A texture a camera draws into and a material samples. Its description (size, depth bits,
// colour format, anti-aliasing samples, sRGB) is checked when made: sizes outside 1..the device
// maximum are clamped with a warning. The device makes its storage on first use; Release() frees
// that storage, and a camera or image that still holds a released texture reads it as none.

#include <memory>

#include "engine/render/Texture.h"

namespace Engine {

enum class RenderTextureFormat { ARGB32, ARGBHalf };
enum class RenderTextureReadWrite { Linear, sRGB };

struct RenderTextureDescriptor {
  int width = 256;
  int height = 256;
  int depthBits = 24;  // 0, 16 or 24
  RenderTextureFormat format = RenderTextureFormat::ARGB32;
  int antiAliasing = 1;  // samples: 1, 2, 4 or 8
  RenderTextureReadWrite readWrite = RenderTextureReadWrite::Linear;

  friend bool operator==(const RenderTextureDescriptor&, const RenderTextureDescriptor&) = default;
};

class RenderTexture final : public Texture {
 public:
  // The largest side any device accepts; devices with a smaller limit lower it at start-up.
  static int MaxSize();
  static void SetMaxSize(int pixels);

  explicit RenderTexture(const RenderTextureDescriptor& descriptor, std::string name = "RenderTexture");
  RenderTexture(int width, int height, int depthBits, RenderTextureFormat format = RenderTextureFormat::ARGB32);

  const RenderTextureDescriptor& Descriptor() const { return descriptor_; }
  int Depth() const { return descriptor_.depthBits; }
  RenderTextureFormat Format() const { return descriptor_.format; }
  int AntiAliasing() const { return descriptor_.antiAliasing; }
  bool SRGB() const { return descriptor_.readWrite == RenderTextureReadWrite::sRGB; }

  // Whether the device storage exists or may be made: false after Release() until Create().
  bool IsCreated() const { return created_; }
  void Create();
  void Release();

 private:
  RenderTextureDescriptor descriptor_;
  bool created_ = true;
};

}  // namespace Engine
