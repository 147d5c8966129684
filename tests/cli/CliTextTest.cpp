// The bytes foliot-cli writes for the catalogue's text: UTF-8 always, each format escaped as it
// must be, whatever a listing or another program put into the catalogue.

#include "cli/RowWriter.h"

#include <gtest/gtest.h>

#include <sstream>

namespace foliot::cli {
namespace {

// The three UTF-8 bytes of U+FFFD, the replacement character.
const std::string kFffd = "\xEF\xBF\xBD";

// The count matters as much as the character: a broken sequence gives one replacement for each of
// its bytes, not one for the whole. E2 82 followed by "x" gives two, and the "x" survives.
TEST(CliText, EveryByteThatIsNoUtf8BecomesOneReplacementCharacter) {
  struct Case {
    std::string in;
    std::string out;
    const char* what;
  };
  // Some literals are split because a hex escape takes every hex digit after it: "\xFF" joined to
  // "b" would be read as one longer escape.
  for (const Case& c : std::vector<Case>{
           {"plain ASCII", "plain ASCII", "ASCII"},
           {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
            "two, three and four bytes"},
           {"a\xFF"
            "b",
            "a" + kFffd + "b", "a byte no sequence starts with"},
           {"\x80", kFffd, "a lone continuation byte"},
           {"end\xC3", "end" + kFffd, "a sequence cut at the end"},
           {"\xE2\x82"
            "x",
            kFffd + kFffd + "x", "a sequence cut by an ASCII byte"},
           {"\xC0\xAF", kFffd + kFffd, "an overlong slash"},
           {"\xE0\x80\xAF", kFffd + kFffd + kFffd, "an overlong three-byte form"},
           {"\xED\xA0\x80", kFffd + kFffd + kFffd, "a surrogate"},
           {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd, "past U+10FFFF"},
           {"\xF8\x88\x80\x80\x80", kFffd + kFffd + kFffd + kFffd + kFffd, "a five-byte form"},
           {std::string("a\0b", 3), std::string("a\0b", 3), "NUL is UTF-8"},
       }) {
    EXPECT_EQ(validUtf8(c.in), c.out) << c.what;
  }
}

TEST(CliText, EachFormatEscapesWhatWouldBreakIt) {
  // The length 13 covers the text up to the byte 7F; the byte FF, invalid in UTF-8, is added after
  // it.
  const std::string hostile = std::string("q\"u,o\tt\ne\r\\\x01\x7F", 13) + "\xFF";
  // On one line, control characters turn into question marks while quotes and the backslash stay.
  EXPECT_EQ(oneLine(hostile), "q\"u,o?t?e?\\??" + kFffd);
  EXPECT_EQ(textField("  padded  "), "padded");
  EXPECT_EQ(textField("   "), "");
  // TSV escapes tab, line ends and backslash, but lets the quote and the bytes 01 and 7F through;
  // JSON escapes those as well.
  EXPECT_EQ(tsvField(hostile), std::string("q\"u,o\\tt\\ne\\r\\\\\x01\x7F") + kFffd);
  EXPECT_EQ(jsonString(hostile), "\"q\\\"u,o\\tt\\ne\\r\\\\\\u0001\\u007f" + kFffd + "\"");
}

TEST(CliText, RowsInEveryFormat) {
  const auto written = [](Format format, const std::vector<Fields>& rows) {
    std::ostringstream out;
    {
      // The inner block destroys the writer before the text is read: no call here ends the output,
      // so JSON's closing bracket depends on the destructor.
      RowWriter writer(out, format, {"name", "note"}, [](const Fields& row) { return row[0] + "  " + row[1] + "  "; });
      for (const Fields& row : rows) writer.write(row);
    }
    return out.str();
  };
  const std::vector<Fields> rows = {{"a,b", "say \"hi\""}, {"c", ""}};
  // The row function leaves blanks at the end, four of them for "c" with its empty note; text
  // output drops them.
  EXPECT_EQ(written(Format::Text, rows), "a,b  say \"hi\"\nc\n");
  EXPECT_EQ(written(Format::Tsv, rows), "name\tnote\na,b\tsay \"hi\"\nc\t\n");
  EXPECT_EQ(written(Format::Csv, rows), "name,note\r\n\"a,b\",\"say \"\"hi\"\"\"\r\nc,\r\n");
  EXPECT_EQ(written(Format::Json, rows),
            "[\n{\"name\": \"a,b\", \"note\": \"say \\\"hi\\\"\"},\n{\"name\": \"c\", \"note\": \"\"}\n]\n");
  // Without rows JSON is still a complete array, and CSV still has its header.
  EXPECT_EQ(written(Format::Json, {}), "[]\n");
  EXPECT_EQ(written(Format::Csv, {}), "name,note\r\n");
}

}  // namespace
}  // namespace foliot::cli
