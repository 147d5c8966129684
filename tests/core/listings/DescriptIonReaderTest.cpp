/*
 * Runs description-list texts through the DescriptIon reader and compares what it reports, as
 * strings, with the expected events. Inline texts pass through read(), the real listing through
 * readListing(); both give a ListingRecord with the events and the line counts. An accepted line
 * has to yield its exact event and leave nothing skipped, a refused one has to yield no event and
 * count as skipped. The last test also checks the names against a second index of the same
 * directory.
 */
#include "tests/support/ListingRecorder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace foliot {
namespace {

using Events = std::vector<std::string>;

test::ListingRecord read(const std::string& text) { return test::readListingText(ListingFormat::DescriptIon, text); }

struct EntryCase {
  // A std::string, so that a case can be joined from two literals. A hex escape takes in every hex
  // digit after it: written as one literal, "\x04data" would swallow the "d" and the "a".
  std::string text;
  Events expected;
};

TEST(DescriptIonReader, ReadsNamesAndDescriptions) {
  const EntryCase cases[] = {
      {"ACC_KB.ZIP Microsoft Access MSKB Help file\n", {"file ACC_KB.ZIP|~|-|Microsoft Access MSKB Help file"}},
      {"readme.txt Read me  first \n", {"file readme.txt|~|-|Read me  first"}},
      {"FOO.TAR.GZ A tarball\n", {"file FOO.TAR.GZ|~|-|A tarball"}},
      // A name without a description.
      {"README.TXT\n", {"file README.TXT|~|-|"}},
      // Long names with blanks are quoted; they need no extension.
      {"\"Long file name.txt\" A long one\n", {"file Long file name.txt|~|-|A long one"}},
      {"\"My Documents\" Letters\n", {"file My Documents|~|-|Letters"}},
      {"\"My Documents\"\n", {"file My Documents|~|-|"}},
      // What follows Ctrl-D belongs to other programs.
      {std::string("SETUP.EXE Installer\x04") + "\x01\x02 program data\n", {"file SETUP.EXE|~|-|Installer"}},
      {std::string("SETUP.EXE \x04") + "data\n", {"file SETUP.EXE|~|-|"}},
      {std::string("SETUP.EXE Installer  \x04\n"), {"file SETUP.EXE|~|-|Installer"}},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.text);
    const test::ListingRecord record = read(c.text);
    EXPECT_EQ(record.events, c.expected);
    // A name without a description still has to count as a line that fits.
    EXPECT_EQ(record.skippedLines(), 0);
  }
}

TEST(DescriptIonReader, ProseAndOtherListsDoNotFit) {
  // The boundary is narrow: ACC_KB.ZIP with one blank before its description is an entry above,
  // with three blanks or a tab it is refused here.
  const char* lines[] = {
      "This is a sentence.",
      "This disc contains the Microsoft Windows Archive from CICA.",
      "Please read the files in this directory before you download anything.",
      "e.g. a word with full stops",
      "etc.",
      "i.e., the end",
      "file.txt: it explains",
      "1.5 million downloads",
      "http://example.org/ is a page",
      // Padded columns belong to FILES.BBS and the CD indexes.
      "ACC_KB.ZIP   Microsoft Access MSKB Help file",
      "ACC_KB.ZIP\tMicrosoft Access MSKB Help file",
      " ACC_KB.ZIP indented",
      "\"unclosed name",
      "\"\" empty name",
      "\"Name\"glued to its description",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    const test::ListingRecord record = read(std::string(line) + "\n");
    EXPECT_TRUE(record.events.empty());
    EXPECT_EQ(record.skippedLines(), 1);
  }
}

TEST(DescriptIonReader, ReadsTheCdAccessDescriptions) {
  const auto dir = test::realListings();
  if (!dir) GTEST_SKIP() << "no real listings";
  const test::ListingRecord record =
      test::readListing(ListingFormat::DescriptIon, (*dir / "cica-cd-walnutcreek_WIN3_ACCESS_DESCRIPT.ION").string());
  EXPECT_EQ(record.files, 20);          // grep -c '^[A-Z0-9_]*\.[A-Z]* [^ ]' DESCRIPT.ION
  EXPECT_EQ(record.nonBlankLines, 20);  // awk NF DESCRIPT.ION | wc -l
  EXPECT_EQ(record.skippedLines(), 0);
  EXPECT_EQ(record.directories, 0);
  // Stops the test before the fixed indexes 0 and 14 could run past a shorter list.
  ASSERT_EQ(record.events.size(), 20u);
  EXPECT_EQ(record.events[0], "file ACC_KB.ZIP|~|-|Microsoft Access MSKB Help file");
  EXPECT_EQ(record.events[14], "file MSAJT110.EXE|~|-|Updated Access Engine Library, v 1.10.0001");

  // The directory's headerless index lists the same files.
  const std::set<std::string> index = test::firstWordsUpperCase(*dir / "cica-cd-walnutcreek_WIN3_ACCESS_00_INDEX.TXT");
  EXPECT_EQ(index.size(), 20u);  // awk 'NF{print toupper($1)}' 00_INDEX.TXT | sort -u | wc -l
  // Compared in upper case, so a difference in letter case between the two lists does not matter.
  // With 20 files counted above and 20 distinct names here, no name came twice.
  EXPECT_EQ(test::fileNamesUpperCase(record), index);
}

}  // namespace
}  // namespace foliot
