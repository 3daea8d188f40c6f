/*
 * Checks a picture's size against its bytes and has stb_image_write, compiled privately into this
 * source, write it.
 */
#include "engine/render/PngFile.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace Engine {

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error) {
  // Widened before multiplying so that large sides do not overflow int; a 2 by 3 picture needs
  // exactly 24 bytes.
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    error = "Picture for '" + path + "' has no pixels or the wrong number of them";
    return false;
  }
  if (stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
    error = "Could not write the picture '" + path + "'";
    return false;
  }
  return true;
}

}  // namespace Engine
