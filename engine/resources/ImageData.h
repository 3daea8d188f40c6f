#pragma once
// A decoded image in memory: 8-bit RGBA pixels, rows top first. Decoded from PNG or JPEG bytes
// (packaged files, bundles, downloads); textures upload from it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Engine {

struct ResourceFile;

struct ImageData {
  static constexpr int kMaxSide = 8192;  // pixels; larger images are refused before decoding

  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

  // Null with `error` saying why for bytes that are not a PNG or JPEG image, are damaged, or give
  // an image with a side of 0 or over kMaxSide.
  static std::shared_ptr<ImageData> Decode(std::span<const std::uint8_t> bytes, std::string& error);
};

// The resource kind for ImageData (".png", ".jpg", ".jpeg") and AssetRef<ImageData> fields.
void RegisterImageDataKind();

}  // namespace Engine
