#include "core/files/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <streambuf>
#include <system_error>
#include <vector>

namespace foliot {
namespace {

std::system_error failure(int error, const std::string& what) {
  return std::system_error(error, std::generic_category(), what);
}

std::string folderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

// Read from /proc rather than set and reset with umask(), which would race other threads
// that create files meanwhile.
mode_t currentUmask() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  }
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

// What the finished file's permission bits are: those of the file it replaces, else a new file's.
mode_t modeFor(const std::string& target) {
  struct stat existing {};
  if (::lstat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) return existing.st_mode & 07777;
  return 0666 & ~currentUmask();
}

// Renames without ever replacing a file that is there; link() where the file system has no
// RENAME_NOREPLACE.
int renameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  if (::link(from.c_str(), to.c_str()) != 0) return -1;
  ::unlink(from.c_str());
  return 0;
}

}  // namespace

// Large blocks to the descriptor; the first write error is kept for the message.
class AtomicFile::Buffer : public std::streambuf {
 public:
  explicit Buffer(int fd) : fd_(fd), data_(64 * 1024) { setp(data_.data(), data_.data() + data_.size()); }
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override {
    if (drain() != 0) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return drain(); }

 private:
  int drain() {
    for (const char* next = pbase(); next < pptr();) {
      const ssize_t written = ::write(fd_, next, static_cast<std::size_t>(pptr() - next));
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        error_ = written < 0 ? errno : EIO;
        return -1;
      }
      next += written;
    }
    setp(data_.data(), data_.data() + data_.size());
    return 0;
  }

  int fd_;
  std::vector<char> data_;
  int error_ = 0;
};

AtomicFile::AtomicFile(std::string target) : target_(std::move(target)) {
  // Hidden, and named for its target so that one left by a killed run can be told; the name is
  // cut so that the additions never make it too long for the file system.
  const std::string name = std::filesystem::path(target_).filename().string().substr(0, 200);
  std::string pattern = folderOf(target_) + "/." + name + ".XXXXXX.partial";
  const int fd = ::mkostemps(pattern.data(), 8, O_CLOEXEC);
  if (fd < 0) throw failure(errno, "cannot write " + target_);
  fd_ = fd;
  temporary_ = pattern;
  if (::fchmod(fd_, modeFor(target_)) != 0) {
    const int error = errno;
    ::close(fd_);
    fd_ = -1;
    ::unlink(temporary_.c_str());
    throw failure(error, "cannot write " + target_);
  }
}

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

std::ostream& AtomicFile::stream() {
  if (!stream_) {
    buffer_ = std::make_unique<Buffer>(fd_);
    stream_ = std::make_unique<std::ostream>(buffer_.get());
  }
  return *stream_;
}

void AtomicFile::commit(Replace replace) {
  const auto fail = [this](int error) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    ::unlink(temporary_.c_str());
    temporary_.clear();
    return failure(error, "cannot write " + target_);
  };
  if (stream_ && !stream_->flush()) throw fail(buffer_->error() ? buffer_->error() : EIO);
  // The data must be on the disk before the name points at it, or a crash could leave the
  // target empty.
  if (::fsync(fd_) != 0) throw fail(errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) throw fail(errno);
  const int renamed =
      replace == Replace::Never ? renameNoReplace(temporary_, target_) : ::rename(temporary_.c_str(), target_.c_str());
  if (renamed != 0) throw fail(errno);
  temporary_.clear();
  // The new name is durable once the folder is synced. The target is complete either way, so a
  // file system that cannot sync a folder is no failure.
  if (const int folder = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
}

std::optional<std::string> writeFileAtomically(const std::string& path,
                                               const std::function<void(std::ostream&)>& write) {
  try {
    AtomicFile file(path);
    write(file.stream());
    file.commit();
    return std::nullopt;
  } catch (const std::exception& e) {
    return std::string(e.what());
  }
}

}  // namespace foliot
