#pragma once
// Whole-file reads. A missing file gives nullopt quietly; a file that exists but cannot be read
// gives nullopt with an error report naming it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& file);
std::optional<std::string> ReadFileText(const std::filesystem::path& file);

}  // namespace Engine
