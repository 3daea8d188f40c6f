#include "engine/files/PathSafety.h"

#include <algorithm>
#include <system_error>

namespace Engine {
namespace {

bool IsWithin(const std::filesystem::path& root, const std::filesystem::path& candidate) {
  auto r = root.begin();
  auto c = candidate.begin();
  for (; r != root.end(); ++r, ++c) {
    if (r->empty()) continue;  // the empty element of a trailing separator
    if (c == candidate.end() || *r != *c) return false;
  }
  return true;
}

}  // namespace

std::optional<std::filesystem::path> ResolveInside(const std::filesystem::path& root, std::string_view relative) {
  if (relative.find('\0') != std::string_view::npos) return std::nullopt;
  const std::filesystem::path given(relative);
  if (given.has_root_path()) return std::nullopt;
  const std::filesystem::path normal = given.lexically_normal();
  if (!normal.empty() && *normal.begin() == "..") return std::nullopt;
  std::filesystem::path joined = root / normal;

  // Symbolic links are judged by where they lead; parts that do not exist yet cannot lead anywhere.
  std::error_code error;
  const auto realRoot = std::filesystem::weakly_canonical(root, error);
  if (error) return std::nullopt;
  const auto realJoined = std::filesystem::weakly_canonical(joined, error);
  if (error || !IsWithin(realRoot, realJoined)) return std::nullopt;
  return joined;
}

}  // namespace Engine
