/*
 * Sorts a file by the type bits of its status: nothing for a regular file, otherwise a reason,
 * with both lookups sharing one choice of words.
 */
#include "core/import/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace foliot {
namespace {

std::optional<std::string> whyNot(const struct stat& status) {
  if (S_ISREG(status.st_mode)) return std::nullopt;
  if (S_ISDIR(status.st_mode)) return "Is a directory";
  if (S_ISFIFO(status.st_mode)) return "Is a named pipe, not a file";
  if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return "Is a device, not a file";
  if (S_ISSOCK(status.st_mode)) return "Is a socket, not a file";
  return "Is not a regular file";
}

}  // namespace

// stat() follows symbolic links, so a link is judged by its target.
std::optional<std::string> whyNotARegularFile(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::strerror(errno);
  return whyNot(status);
}

std::optional<std::string> whyNotARegularFile(int fd) {
  struct stat status {};
  // Asks about the open file itself, even if its path now names another.
  if (::fstat(fd, &status) != 0) return std::strerror(errno);
  return whyNot(status);
}

}  // namespace foliot
