/*
 * Checks a render texture's description once, when it is made, and afterwards tracks only whether
 * its storage may exist. Both constructors go through Checked, which replaces unusable values with
 * a warning instead of failing, so Descriptor() can differ from what was asked for. Create and
 * Release flip one flag and call Changed() only when it really flips.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <string>

#include "engine/core/Diagnostics.h"

namespace Engine {

namespace {

// Read whenever a texture is made, so lowering the limit later leaves existing textures at their
// size.
int& MaxSizeValue() {
  static int size = 16384;
  return size;
}

int ClampSide(int pixels, const char* side, const std::string& name) {
  const int clamped = std::clamp(pixels, 1, RenderTexture::MaxSize());
  if (clamped != pixels)
    Diagnostics::Warning("Render texture '" + name + "': " + side + " " + std::to_string(pixels) + " is outside 1.." +
                         std::to_string(RenderTexture::MaxSize()) + "; using " + std::to_string(clamped));
  return clamped;
}

RenderTextureDescriptor Checked(RenderTextureDescriptor d, const std::string& name) {
  d.width = ClampSide(d.width, "width", name);
  d.height = ClampSide(d.height, "height", name);
  if (d.depthBits != 0 && d.depthBits != 16 && d.depthBits != 24) {
    // Rounds up to a supported depth: 10 becomes 16, 32 becomes 24, a negative value 0.
    const int depth = d.depthBits <= 0 ? 0 : (d.depthBits <= 16 ? 16 : 24);
    Diagnostics::Warning("Render texture '" + name + "': depth " + std::to_string(d.depthBits) +
                         " is not 0, 16 or 24; using " + std::to_string(depth));
    d.depthBits = depth;
  }
  if (d.antiAliasing != 1 && d.antiAliasing != 2 && d.antiAliasing != 4 && d.antiAliasing != 8) {
    // Rounds down instead: 3 becomes 2, 6 becomes 4, 16 becomes 8, and 0 or less becomes 1.
    const int samples = d.antiAliasing < 2 ? 1 : (d.antiAliasing < 4 ? 2 : (d.antiAliasing < 8 ? 4 : 8));
    Diagnostics::Warning("Render texture '" + name + "': " + std::to_string(d.antiAliasing) +
                         " anti-aliasing samples; using " + std::to_string(samples));
    d.antiAliasing = samples;
  }
  return d;
}

}  // namespace

int RenderTexture::MaxSize() { return MaxSizeValue(); }
void RenderTexture::SetMaxSize(int pixels) { MaxSizeValue() = std::max(1, pixels); }

// The base is built first, so Name() is ready for the warnings. The size comes from the checked
// descriptor_, not from the argument.
RenderTexture::RenderTexture(const RenderTextureDescriptor& descriptor, std::string name)
    : Texture(std::move(name)), descriptor_(Checked(descriptor, Name())) {
  SetSize(descriptor_.width, descriptor_.height);
}

RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format)
    : RenderTexture(RenderTextureDescriptor{width, height, depthBits, format}) {}

void RenderTexture::Create() {
  if (created_) return;
  created_ = true;
  Changed();
}

void RenderTexture::Release() {
  if (!created_) return;
  created_ = false;
  Changed();
}

}  // namespace Engine
