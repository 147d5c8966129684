#include "core/import/FileLine.h"

#include <gtest/gtest.h>

namespace foliot {
namespace {

struct LineCase {
  const char* line;
  std::optional<FileLine> expected;
};

TEST(FileLine, TakesNameDateAndDescription) {
  const auto file = [](std::string name, std::optional<std::string> date, std::string description) {
    FileLine line;
    line.name = std::move(name);
    line.date = std::move(date);
    line.description = std::move(description);
    return std::optional<FileLine>(std::move(line));
  };
  const LineCase cases[] = {
      // The example listing's two file lines.
      {"SETUP.EXE   940915 Installer", file("SETUP.EXE", "1994-09-15", "Installer")},
      {"NOTES.TXT   940901\tRelease notes", file("NOTES.TXT", "1994-09-01", "Release notes")},
      // A CICA line: an 8.3 name padded to 16 columns.
      {"acc_kb.zip      930822  Microsoft Access MSKB Help file",
       file("acc_kb.zip", "1993-08-22", "Microsoft Access MSKB Help file")},
      // Names that do not have three letters after their first full stop stay whole.
      {"README.1ST  940910 Read this first", file("README.1ST", "1994-09-10", "Read this first")},
      {"A.B 940101 short extension", file("A.B", "1994-01-01", "short extension")},
      {"FILE.C\t940101\tC source", file("FILE.C", "1994-01-01", "C source")},
      {"FOO.TAR.GZ  940912 tarball", file("FOO.TAR.GZ", "1994-09-12", "tarball")},
      {"INSULTS.", file("INSULTS.", std::nullopt, "")},
      // Only a name: no date, no description.
      {"mfclib.txt", file("mfclib.txt", std::nullopt, "")},
      {"mfclib.txt   ", file("mfclib.txt", std::nullopt, "")},
      // A date with nothing after it.
      {"clysb170.zip    921220", file("clysb170.zip", "1992-12-20", "")},
      // A stray digit in the padding: no date, the rest is the description.
      {"pspic51a.zip  6 920510  PaintShop Pro", file("pspic51a.zip", std::nullopt, "10  PaintShop Pro")},
      // Two tabs before the description keep one; blanks go at both ends, tabs never.
      {"X.ZIP 940101\t\tindented ", file("X.ZIP", "1994-01-01", "\tindented")},
      {"X.ZIP 941301 not a month", file("X.ZIP", std::nullopt, "not a month")},
      // A sentence with a full stop is a file line too.
      {"See the notes. They help", file("See the notes.", std::nullopt, "elp")},
      {"  LEAD.ZIP 940101 leading blanks", file("LEAD.ZIP", "1994-01-01", "leading blanks")},
      {"it's.zip 940101 O'Brien's tool", file("it's.zip", "1994-01-01", "O'Brien's tool")},
      {"no full stop here", std::nullopt},
      {" ", std::nullopt},
  };
  for (const LineCase& c : cases) {
    const auto parsed = parseFileLine(c.line);
    ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.line;
    if (parsed) {
      EXPECT_EQ(parsed->name, c.expected->name) << c.line;
      EXPECT_EQ(parsed->date, c.expected->date) << c.line;
      EXPECT_EQ(parsed->description, c.expected->description) << c.line;
    }
  }
}

}  // namespace
}  // namespace foliot
