#pragma once
// Joins a path that came from content or the network to the folder it must stay in.

#include <filesystem>
#include <optional>
#include <string_view>

namespace Engine {

// `root` / `relative` when the result lies inside `root`; nullopt when `relative` is absolute,
// climbs out with "..", holds a NUL, or leads out through a symbolic link. An empty `relative`
// names `root` itself.
std::optional<std::filesystem::path> ResolveInside(const std::filesystem::path& root, std::string_view relative);

}  // namespace Engine
