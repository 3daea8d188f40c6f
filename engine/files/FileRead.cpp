/*
 * Reads a whole file into a string or a byte vector through one shared template, so both kinds
 * follow the same rules for missing and unreadable files.
 */
#include "engine/files/FileRead.h"

#include <fstream>
#include <system_error>

#include "engine/core/Diagnostics.h"

namespace Engine {
namespace {

template <typename Buffer>
std::optional<Buffer> ReadInto(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) {
    if (std::filesystem::exists(file, error)) Diagnostics::Error("Cannot read '" + file.string() + "': not a file");
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Diagnostics::Error("Cannot open '" + file.string() + "'");
    return std::nullopt;
  }
  Buffer buffer;
  // The size only saves reallocations. The loop below reads to the end, so a wrong or unavailable
  // size does no harm.
  const auto size = std::filesystem::file_size(file, error);
  if (!error) buffer.reserve(size);
  char chunk[64 * 1024];
  // The last, short read fails but still delivers bytes, which gcount() catches: 70000 bytes
  // arrive as 65536 and then 4464, and the next read yields 0 and ends the loop.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    buffer.insert(buffer.end(), chunk, chunk + in.gcount());
  }
  if (in.bad()) {
    Diagnostics::Error("Cannot read '" + file.string() + "'");
    return std::nullopt;
  }
  return buffer;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& file) {
  return ReadInto<std::vector<std::uint8_t>>(file);
}

std::optional<std::string> ReadFileText(const std::filesystem::path& file) { return ReadInto<std::string>(file); }

std::string WithoutByteOrderMark(std::string text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  return text;
}

}  // namespace Engine
