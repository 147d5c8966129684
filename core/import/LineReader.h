#pragma once
// Reads an index file line by line through one buffer; holds only the current line.

#include <cstdint>
#include <string>
#include <memory>

namespace foliot {

class LineReader {
 public:
  enum class Result { Line, EndOfFile, NotText };

  LineReader() = default;
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Opens the file; on failure returns false and leaves the reason in error().
  bool open(const std::string& path);
  void close();

  // The next line without its line feed and with its first carriage return removed; an empty
  // line comes back as one blank. A last line without a line feed is still a line, and a single
  // Ctrl-Z that ends the file is the old end-of-file mark, not text. A NUL byte or a failed read
  // gives NotText (reason in error()).
  Result next(std::string& line);

  std::int64_t lineCount() const { return lineCount_; }
  const std::string& error() const { return error_; }

 private:
  bool fill();

  int fd_ = -1;
  std::unique_ptr<char[]> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
  std::int64_t lineCount_ = 0;
  std::string error_;
};

// Applies the line rules to raw bytes of one line (without its line feed): first carriage
// return removed, empty made one blank.
void finishLine(std::string& line);

}  // namespace foliot
