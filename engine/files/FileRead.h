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

// Text as a reader of UTF-8 files wants it: a leading byte-order mark is dropped.
std::string WithoutByteOrderMark(std::string text);

}  // namespace Engine
