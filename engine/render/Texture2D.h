#pragma once
// A texture of 8-bit RGBA pixels kept on the CPU (rows top first), uploaded by the device when
// its version moves; with mipmaps, the device makes the smaller levels on upload. Made from
// decoded images, from image bytes (LoadImage) or filled by code.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Texture.h"

namespace Engine {

struct ImageData;

class Texture2D final : public Texture {
 public:
  // Sides outside 1..RenderTexture::MaxSize() are clamped with a warning.
  Texture2D(int width, int height, bool mipmaps = true, std::string name = "Texture2D");
  // A copy of the image's pixels; null with `error` for an image the device cannot hold.
  static std::shared_ptr<Texture2D> FromImage(const ImageData& image, std::string name, std::string& error);

  bool MipMaps() const { return mipmaps_; }
  const std::vector<std::uint8_t>& Pixels() const { return rgba_; }

  // x from the left, y from the top, as the rows are kept.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& color);
  // Replaces every pixel; false when the count does not match the size (nothing changes).
  bool SetPixels(std::vector<std::uint8_t> rgba);
  // Marks the pixels changed, so the device takes them at the next draw.
  void Apply() { Changed(); }

 private:
  bool mipmaps_;
  std::vector<std::uint8_t> rgba_;
};

// The resource kind for textures: image files (".png", ".jpg", ".jpeg") through the image kind,
// which must be registered first. A file the image kind refuses, or an image larger than the
// device takes, is an error naming the file.
void RegisterTexture2DKind();

}  // namespace Engine
