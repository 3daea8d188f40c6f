#pragma once
// Shared by the file utility's sources: turning a relative path into a confined absolute one.

#include <filesystem>
#include <optional>
#include <string_view>

#include "framework/core/files/TargetDirectory.h"

namespace Halvorn::Utility {

// The absolute path, or nullopt after logging why it is refused.
std::optional<std::filesystem::path> ResolveFilePath(std::string_view relativePath, TargetDirectory targetDirectory);

}  // namespace Halvorn::Utility
