/*
 * Keeps a texture's RGBA bytes on the CPU and registers how image files become textures. The
 * constructor fixes the size and fills the pixels, FromImage replaces that fill with decoded data,
 * and the pixel methods read or edit the same buffer. The buffer holds width * height * 4 bytes at
 * all times, which the index arithmetic relies on. Devices notice edits through the version, which
 * SetPixels moves itself and SetPixel leaves to Apply.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Diagnostics.h"
#include "engine/render/RenderTexture.h"
#include "engine/resources/ImageData.h"
#include "engine/resources/Resources.h"

namespace Engine {

namespace {

// Brings a side into range and warns only if that changed it: 0 becomes 1.
int ClampedSide(int pixels, const std::string& name) {
  const int clamped = std::clamp(pixels, 1, RenderTexture::MaxSize());
  if (clamped != pixels)
    Diagnostics::Warning("Texture '" + name + "': side " + std::to_string(pixels) + " is outside 1.." +
                         std::to_string(RenderTexture::MaxSize()) + "; using " + std::to_string(clamped));
  return clamped;
}

// Clamps before scaling, so 1.5 gives 255 and -1 gives 0. Rounds to the nearest step: 0.5 * 255 =
// 127.5 gives 128.
std::uint8_t Byte(float channel) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

Texture2D::Texture2D(int width, int height, bool mipmaps, std::string name)
    : Texture(std::move(name)), mipmaps_(mipmaps) {
  const int w = ClampedSide(width, Name());
  const int h = ClampedSide(height, Name());
  SetSize(w, h);
  // Starts opaque white. Sized from the clamped sides, not the requested ones; 64x32 takes 8192
  // bytes.
  rgba_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 255);
}

std::shared_ptr<Texture2D> Texture2D::FromImage(const ImageData& image, std::string name, std::string& error) {
  const int limit = RenderTexture::MaxSize();
  // Refuses a bad size here, since the constructor would clamp it and the image's pixels would
  // then no longer fit.
  if (image.width < 1 || image.height < 1 || image.width > limit || image.height > limit) {
    error = std::to_string(image.width) + "x" + std::to_string(image.height) +
            " pixels is outside what the device takes (1.." + std::to_string(limit) + " a side)";
    return nullptr;
  }
  if (image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
    error = "the image's pixels do not match its size";
    return nullptr;
  }
  auto texture = std::make_shared<Texture2D>(image.width, image.height, true, std::move(name));
  // Same length as the buffer it replaces, by the check above. No version change is needed because
  // nobody else holds the texture yet.
  texture->rgba_ = image.rgba;
  return texture;
}

// Coordinates outside the picture read the nearest edge pixel, unlike SetPixel, which ignores
// them. At width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
Color Texture2D::GetPixel(int x, int y) const {
  x = std::clamp(x, 0, Width() - 1);
  y = std::clamp(y, 0, Height() - 1);
  const std::size_t i =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(Width()) + static_cast<std::size_t>(x)) * 4;
  return {rgba_[i] / 255.0f, rgba_[i + 1] / 255.0f, rgba_[i + 2] / 255.0f, rgba_[i + 3] / 255.0f};
}

// Leaves the version alone, so many pixels can be written before one Apply.
void Texture2D::SetPixel(int x, int y, const Color& color) {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
  const std::size_t i =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(Width()) + static_cast<std::size_t>(x)) * 4;
  rgba_[i] = Byte(color.r);
  rgba_[i + 1] = Byte(color.g);
  rgba_[i + 2] = Byte(color.b);
  rgba_[i + 3] = Byte(color.a);
}

bool Texture2D::SetPixels(std::vector<std::uint8_t> rgba) {
  // The length is compared before anything is touched, so a refused call leaves both pixels and
  // version as they were.
  if (rgba.size() != rgba_.size()) {
    Diagnostics::Error("Texture '" + Name() + "': " + std::to_string(rgba.size()) + " bytes given for " +
                       std::to_string(Width()) + "x" + std::to_string(Height()) + " pixels; the texture is unchanged");
    return false;
  }
  rgba_ = std::move(rgba);
  Changed();
  return true;
}

void RegisterTexture2DKind() {
  // Read once at registration, which is why the image kind has to come first; otherwise the fixed
  // list is used.
  const std::vector<std::string>* extensions = Resources::ExtensionsOf(typeid(ImageData));
  Resources::RegisterKind<Texture2D>(
      {"texture", extensions ? *extensions : std::vector<std::string>{".png", ".jpg", ".jpeg"},
       [](const ResourceFile& file, std::string& error) -> std::shared_ptr<Texture2D> {
         // The file is decoded through the image kind, and the cast matches because the same type
         // was asked for. The texture copies the pixels, so the image can go afterwards.
         const auto image = std::static_pointer_cast<ImageData>(Resources::MakeErased(typeid(ImageData), file, error));
         if (!image) return nullptr;
         return Texture2D::FromImage(*image, file.path, error);
       }});
}

}  // namespace Engine
