#pragma once
// Writes pictures as PNG files: tightly packed RGBA rows, top row first.

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

// False, with `error` naming the file, when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error);

}  // namespace Engine
