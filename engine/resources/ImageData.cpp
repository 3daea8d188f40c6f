/*
 * Decodes PNG or JPEG bytes into RGBA pixels and registers that as a resource kind. The checks run
 * from cheap to costly: byte count, signature, header size, then the full decode, so a refused
 * file costs no pixel memory.
 */
#include "engine/resources/ImageData.h"

#include <climits>
#include <cstring>

#include <stb_image.h>

#include "engine/resources/AssetRef.h"
#include "engine/resources/Resources.h"

namespace Engine {

std::shared_ptr<ImageData> ImageData::Decode(std::span<const std::uint8_t> bytes, std::string& error) {
  if (bytes.empty()) {
    error = "the file is empty";
    return nullptr;
  }
  // stb_image takes the length as an int, so a larger count would not survive the cast below.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    error = "the file is too large";
    return nullptr;
  }
  const auto size = static_cast<int>(bytes.size());
  // Only the formats the content uses; stb_image would take a few more.
  const bool png = stbi_info_from_memory(bytes.data(), size, nullptr, nullptr, nullptr) && bytes.size() >= 8 &&
                   std::memcmp(bytes.data(), "\x89PNG", 4) == 0;
  const bool jpeg = bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
  int width = 0, height = 0, channels = 0;
  // This second header read fills in the size; the first only asked whether the header parses.
  if (!(png || jpeg) || !stbi_info_from_memory(bytes.data(), size, &width, &height, &channels)) {
    error = "not a PNG or JPEG image";
    return nullptr;
  }
  // Checked from the header, before any pixel memory is taken.
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    error = "the image is " + std::to_string(width) + "x" + std::to_string(height) +
            " pixels; each side must be 1 to " + std::to_string(kMaxSide);
    return nullptr;
  }
  // The last argument asks for four channels whatever the file holds; `channels` still receives
  // the file's own count.
  unsigned char* pixels = stbi_load_from_memory(bytes.data(), size, &width, &height, &channels, 4);
  if (!pixels) {
    const char* reason = stbi_failure_reason();
    error = std::string("the image data is damaged (") + (reason ? reason : "unknown reason") + ")";
    return nullptr;
  }
  auto image = std::make_shared<ImageData>();
  image->width = width;
  image->height = height;
  // A 4x2 image copies 4 * 2 * 4 = 32 bytes; the buffer belongs to stb_image and is released right
  // after.
  image->rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  stbi_image_free(pixels);
  return image;
}

void RegisterImageDataKind() {
  Resources::RegisterKind<ImageData>(
      {"image", {".png", ".jpg", ".jpeg"}, [](const ResourceFile& file, std::string& error) {
         return ImageData::Decode(file.bytes, error);
       }});
  RegisterAssetRef<ImageData>();
}

}  // namespace Engine
