// The line reader on arbitrary bytes: every input is written to a file and read to its end.
// The lines must be exactly those of a plain model of the line rules (split at line feeds, one
// carriage return removed, an empty line one blank, a final Ctrl-Z dropped, a NUL byte ends
// the reading as no text), the count must match, and the end must stay the end.
//
// Each input is read twice: as it is, and behind a filler that puts its first bytes just
// before the end of the reader's 64 KiB buffer, so that lines, carriage returns, Ctrl-Z and NUL
// bytes land on a refill.

#include "core/import/LineReader.h"
#include "fuzz/FuzzSupport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using foliot::LineReader;
using foliot::fuzz::require;

constexpr std::size_t kReaderBuffer = 64 * 1024;

struct Reading {
  std::vector<std::string> lines;
  bool notText = false;
};

// The line rules, written as plainly as possible.
Reading model(std::string_view bytes) {
  Reading r;
  std::size_t start = 0;
  for (;;) {
    const std::size_t lf = bytes.find('\n', start);
    std::string line(bytes.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start));
    if (line.find('\0') != std::string::npos) {
      r.notText = true;
      return r;
    }
    if (lf == std::string_view::npos) {
      if (!line.empty() && line.back() == '\x1a') line.pop_back();
      if (line.empty()) return r;
    }
    if (const auto cr = line.find('\r'); cr != std::string::npos) line.erase(cr, 1);
    if (line.empty()) line = " ";
    r.lines.push_back(line);
    if (lf == std::string_view::npos) return r;
    start = lf + 1;
  }
}

void readAndCompare(const std::filesystem::path& path, std::string_view bytes) {
  LineReader reader;
  require(reader.open(path.string()), "an existing file opens");
  const Reading expected = model(bytes);

  Reading got;
  std::string line;
  // Each call either ends the reading or consumes at least one byte.
  const std::size_t callLimit = bytes.size() + 2;
  LineReader::Result result;
  std::size_t calls = 0;
  while ((result = reader.next(line)) == LineReader::Result::Line) {
    require(++calls <= callLimit, "the reader comes to an end");
    require(line.find('\n') == std::string::npos, "a line holds no line feed", line);
    require(!line.empty(), "a line is never empty (an empty line is one blank)");
    got.lines.push_back(line);
  }
  got.notText = result == LineReader::Result::NotText;

  require(got.notText == expected.notText, "NotText exactly when a NUL byte comes before the end");
  require(got.lines.size() == expected.lines.size(), "as many lines as the line rules give");
  for (std::size_t i = 0; i < got.lines.size(); ++i) {
    require(got.lines[i] == expected.lines[i], "each line as the line rules give it", got.lines[i]);
  }
  if (got.notText) {
    require(!reader.error().empty(), "NotText comes with a reason");
  } else {
    require(reader.lineCount() == static_cast<std::int64_t>(got.lines.size()), "lineCount counts the lines");
    require(line.empty(), "at the end the line is empty");
    require(reader.next(line) == LineReader::Result::EndOfFile && line.empty(), "the end stays the end");
  }
}

// The shifted file: a filler line of the buffer's size less 64 bytes is written once; each input
// then rewrites only the last 64 bytes before the buffer's end and what follows.
class ShiftedFile {
 public:
  ShiftedFile() : path_(foliot::fuzz::workFolder() / "shifted") {
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    require(fd_ >= 0, "the shifted file can be made");
    content_.assign(kReaderBuffer - kTail, 'x');
    require(::pwrite(fd_, content_.data(), content_.size(), 0) == static_cast<ssize_t>(content_.size()),
            "the filler can be written");
  }

  // before: how many of the input's bytes stand in the first buffer (0..63).
  std::string_view write(std::string_view input, std::size_t before) {
    std::string tail(kTail - before - 1, 'x');
    tail += '\n';
    tail += input;
    const auto at = static_cast<off_t>(kReaderBuffer - kTail);
    require(::pwrite(fd_, tail.data(), tail.size(), at) == static_cast<ssize_t>(tail.size()) &&
                ::ftruncate(fd_, at + static_cast<off_t>(tail.size())) == 0,
            "the shifted file can be written");
    content_.resize(kReaderBuffer - kTail);
    content_ += tail;
    return content_;
  }

  const std::filesystem::path& path() const { return path_; }

 private:
  static constexpr std::size_t kTail = 64;
  std::filesystem::path path_;
  int fd_ = -1;
  std::string content_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  static const std::filesystem::path plain = foliot::fuzz::workFolder() / "input";
  foliot::fuzz::writeBytes(plain, bytes.data(), bytes.size());
  readAndCompare(plain, bytes);

  static ShiftedFile shifted;
  const std::string_view content = shifted.write(bytes, size ? data[0] % 64 : 0);
  readAndCompare(shifted.path(), content);
  return 0;
}
