/*
 * Writes known bytes to files in a temporary folder, reads them back with LineReader and compares
 * the lines and the result that ends the loop. A caller opens the file, then calls next until it
 * returns something other than Line; EndOfFile and NotText are the two ends tested. A table of
 * small inputs covers line endings, Ctrl-Z and NUL bytes, and separate tests cover a late NUL,
 * refused opens and a failing read.
 */
#include "core/import/LineReader.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace foliot {
namespace {

struct ReaderCase {
  const char* name;
  // A std::string rather than a C string, since two of the cases hold a NUL among their bytes.
  std::string bytes;
  std::vector<std::string> lines;
  bool notText = false;  // the reader stops with NotText after the lines
};

class LineReaderCases : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(LineReaderCases, ReadsTheLinesAFileHolds) {
  const ReaderCase& c = GetParam();
  test::TempDir dir;
  const std::string path = dir.file("input");
  test::writeFile(path, c.bytes);

  LineReader reader;
  ASSERT_TRUE(reader.open(path));
  std::vector<std::string> lines;
  std::string line;
  LineReader::Result result;
  while ((result = reader.next(line)) == LineReader::Result::Line) lines.push_back(line);
  EXPECT_EQ(lines, c.lines);
  EXPECT_EQ(result, c.notText ? LineReader::Result::NotText : LineReader::Result::EndOfFile);
  // The count and the repeated call are checked after EndOfFile alone; a NotText case ends with
  // its result and the lines before it.
  if (!c.notText) {
    EXPECT_EQ(reader.lineCount(), static_cast<std::int64_t>(c.lines.size()));
    EXPECT_EQ(reader.next(line), LineReader::Result::EndOfFile) << "the end stays the end";
    EXPECT_TRUE(line.empty());
  }
}

std::string bigLine(std::size_t n) { return std::string(n, 'x'); }

// The first carriage return of a line goes and a later one stays: a\rb\rc gives ab\rc. An empty
// line comes back as one blank. One Ctrl-Z is dropped at the very end of the file, so two there
// leave a line that holds the other. The NUL cases pass their lengths, 6 and 5, because a literal
// taken as a C string would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineReaderCases,
    ::testing::Values(ReaderCase{"empty", "", {}}, ReaderCase{"lf", "a\nb\n", {"a", "b"}},
                      ReaderCase{"crlf", "a\r\nb\r\n", {"a", "b"}},
                      ReaderCase{"mixed_endings", "a\r\nb\nc\r\n", {"a", "b", "c"}},
                      ReaderCase{"last_line_without_line_feed", "a\nlast", {"a", "last"}},
                      ReaderCase{"only_first_carriage_return_goes", "a\rb\rc\n", {"ab\rc"}},
                      ReaderCase{"empty_line_is_one_blank", "\n\r\nx\n", {" ", " ", "x"}},
                      ReaderCase{"ctrl_z_after_last_line", "a\n\x1a", {"a"}},
                      ReaderCase{"ctrl_z_ending_last_line", "a\nb\x1a", {"a", "b"}},
                      ReaderCase{"ctrl_z_inside_is_text",
                                 "a\x1a"
                                 "b\n",
                                 {"a\x1a"
                                  "b"}},
                      ReaderCase{"only_the_last_ctrl_z_goes", "a\n\x1a\x1a", {"a", "\x1a"}},
                      ReaderCase{"carriage_returns_only", "a\rb\rc", {"ab\rc"}},
                      ReaderCase{"line_longer_than_the_buffer", bigLine(200000) + "\nz\n", {bigLine(200000), "z"}},
                      ReaderCase{"nul_byte_is_not_text", std::string("a\nb\0c\n", 6), {"a"}, true},
                      ReaderCase{"nul_in_last_line", std::string("ok\nx\0", 5), {"ok"}, true}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST(LineReader, NulByteAfterTheFirstBufferIsFound) {
  test::TempDir dir;
  std::string bytes;
  for (int i = 0; i < 20000; ++i) bytes += "FILE.ZIP 940101 text\n";
  // The length of 9 keeps the NUL and the text after it. The 20000 lines of 21 bytes before it put
  // it some 420000 bytes into the file.
  bytes += std::string("bad\0line\n", 9);
  test::writeFile(dir.file("f"), bytes);
  LineReader reader;
  ASSERT_TRUE(reader.open(dir.file("f")));
  std::string line;
  int lines = 0;
  LineReader::Result result;
  while ((result = reader.next(line)) == LineReader::Result::Line) ++lines;
  EXPECT_EQ(lines, 20000);
  EXPECT_EQ(result, LineReader::Result::NotText);
}

TEST(LineReader, MissingFileGivesTheReason) {
  LineReader reader;
  EXPECT_FALSE(reader.open("/nonexistent/folder/index.txt"));
  EXPECT_NE(reader.error().find("No such file"), std::string::npos) << reader.error();
}

TEST(LineReader, ReadErrorIsNotText) {
  // A regular file whose read fails after a successful open: this process's memory from
  // address 0, which is never mapped (EIO).
  LineReader reader;
  ASSERT_TRUE(reader.open("/proc/self/mem"));
  std::string line;
  // A failed read must not look like EndOfFile, or a listing cut short would pass for a whole one.
  EXPECT_EQ(reader.next(line), LineReader::Result::NotText);
  EXPECT_FALSE(reader.error().empty());
}

// A named pipe, a device or a folder is refused at the open, with the reason: reading one could
// wait for ever (a pipe whose writer stalls) or never end (/dev/zero gives NULs without end).
TEST(LineReader, OpensOnlyARegularFile) {
  test::TempDir dir;
  const std::string pipe = dir.file("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Held open for writing, so that an open that waits for a writer would not block the test.
  const int writer = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  const std::string linkToDevice = dir.file("zero.txt");
  ASSERT_EQ(::symlink("/dev/zero", linkToDevice.c_str()), 0);
  // The link is judged by what it points to, so it gets the device's reason in spite of its .txt
  // name.
  const std::pair<std::string, std::string> cases[] = {
      {pipe, "Is a named pipe, not a file"},
      {"/dev/null", "Is a device, not a file"},
      {linkToDevice, "Is a device, not a file"},
      {dir.path().string(), "Is a directory"},
  };
  // The checks are expectations, not assertions, so that a failing case still lets the loop finish
  // and the writer be closed.
  for (const auto& [path, reason] : cases) {
    LineReader reader;
    EXPECT_FALSE(reader.open(path)) << path;
    EXPECT_EQ(reader.error(), reason) << path;
  }
  ::close(writer);
}

}  // namespace
}  // namespace foliot
