#pragma once
// An advisory lock on a file in a folder, held while the object lives, so that one process at a
// time uses the folder. The lock goes with the process however it ends.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class FolderLock {
 public:
  static constexpr std::string_view FileName = "instance.lock";

  // The lock on `folder`, or nullopt with `error` saying why not: `inUse` is set when another
  // holder has it.
  static std::optional<FolderLock> Acquire(const std::filesystem::path& folder, bool& inUse, std::string& error);

  FolderLock(FolderLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

 private:
  explicit FolderLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace Engine
