/*
 * Holds an exclusive flock through an open descriptor: the object owns the descriptor, and closing
 * it releases the lock. The lock file itself stays on disk, so its presence alone does not mean
 * the folder is in use.
 */
#include "engine/files/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace Engine {

std::optional<FolderLock> FolderLock::Acquire(const std::filesystem::path& folder, bool& inUse, std::string& error) {
  inUse = false;
  const std::filesystem::path file = folder / FileName;
  // O_CLOEXEC keeps programs started from here from inheriting the descriptor and holding the lock
  // after this process ends. O_NOFOLLOW makes the open fail if the file is a symbolic link.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error = "cannot open '" + file.string() + "': " + std::strerror(errno);
    return std::nullopt;
  }
  // The lock belongs to this open file, so a second holder in this very process is refused too.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // errno is read before close, which may change it.
    inUse = errno == EWOULDBLOCK;
    error = inUse ? "another instance holds '" + file.string() + "'"
                  : "cannot lock '" + file.string() + "': " + std::strerror(errno);
    ::close(fd);
    return std::nullopt;
  }
  return FolderLock(fd);
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    // Leaving -1 behind stops the other object's destructor from closing the descriptor now owned
    // here.
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace Engine
