/*
 * Cuts a file into lines through a fixed buffer that is refilled whenever its bytes are used up.
 * The bytes between begin_ and end_ are those read but not yet handed out, and atEnd_ records that
 * the last read gave nothing more. open() resets all of this, so one reader can serve several
 * files in turn.
 */
#include "core/import/LineReader.h"

#include "core/import/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace foliot {
namespace {
constexpr std::size_t kBufferSize = 64 * 1024;
constexpr char kCtrlZ = '\x1a';
}  // namespace

LineReader::~LineReader() { close(); }

bool LineReader::open(const std::string& path) {
  close();
  if (auto why = whyNotARegularFile(path)) {
    error_ = std::move(*why);
    return false;
  }
  // Without waiting: a file swapped for a named pipe since the look above cannot hold the open.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) {
    error_ = std::strerror(errno);
    return false;
  }
  // The path may name something else by now, so the opened descriptor itself is checked again.
  if (auto why = whyNotARegularFile(fd_)) {
    error_ = std::move(*why);
    close();
    return false;
  }
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  // Never cleared: only the bytes a read put there are looked at.
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
  begin_ = end_ = 0;
  atEnd_ = false;
  lineCount_ = 0;
  error_.clear();
  return true;
}

void LineReader::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool LineReader::fill() {
  begin_ = 0;
  end_ = 0;
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.get(), kBufferSize);
    if (n > 0) {
      end_ = static_cast<std::size_t>(n);
      return true;
    }
    if (n == 0) {
      // The end of the file is a success with an empty buffer; next() has to look at atEnd_ after
      // each fill.
      atEnd_ = true;
      return true;
    }
    if (errno == EINTR) continue;
    error_ = std::strerror(errno);
    return false;
  }
}

void finishLine(std::string& line) {
  if (const auto cr = line.find('\r'); cr != std::string::npos) line.erase(cr, 1);
  if (line.empty()) line = " ";
}

LineReader::Result LineReader::next(std::string& line) {
  line.clear();
  if (fd_ < 0) return Result::EndOfFile;
  bool any = false;
  for (;;) {
    if (begin_ == end_) {
      if (atEnd_) break;
      if (!fill()) return Result::NotText;
      if (atEnd_) break;
    }
    const char* start = buffer_.get() + begin_;
    const std::size_t available = end_ - begin_;
    const void* lf = std::memchr(start, '\n', available);
    const std::size_t take = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - start) : available;
    // Only the bytes up to the line feed are searched, so lines before a NUL byte are still
    // delivered.
    if (std::memchr(start, '\0', take)) {
      error_ = "the file holds a NUL byte";
      return Result::NotText;
    }
    // Without a line feed the piece is kept and the loop refills: a line of 70000 bytes may arrive
    // as 65536 and then 4464.
    line.append(start, take);
    any = true;
    begin_ += take;
    if (lf) {
      ++begin_;
      ++lineCount_;
      finishLine(line);
      return Result::Line;
    }
  }
  // The end of the file: what is left is a last line without a line feed.
  if (!line.empty() && line.back() == kCtrlZ) line.pop_back();
  // A file that ends in a line feed, or holds only a Ctrl-Z after it, has no further line to
  // count.
  if (!any || line.empty()) return Result::EndOfFile;
  ++lineCount_;
  finishLine(line);
  return Result::Line;
}

}  // namespace foliot
