/*
 * Checks how a listing of names with free-text descriptions becomes file events. Small texts go
 * through read and the index files on disk through readReal; both give a ListingRecord, whose
 * events are compared as strings of name, date, size and description. The count of skipped lines
 * is checked beside the events, so a line the reader fails to understand shows up even where it
 * should hand on nothing. The tests go from single lines, through joined and blank ones, to whole
 * indexes whose line counts were taken with shell commands.
 */
#include "tests/support/ListingRecorder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace foliot {
namespace {

using Events = std::vector<std::string>;

// Passes no reference date: these entries carry neither date nor size, so their events show "~"
// and "-" in those two places.
test::ListingRecord read(const std::string& text) {
  return test::readListingText(ListingFormat::NameDescription, text);
}

// Takes the folder itself, not the optional, so a caller has to skip its test first when there is
// no folder.
test::ListingRecord readReal(const std::filesystem::path& dir, const std::string& name) {
  return test::readListing(ListingFormat::NameDescription, (dir / name).string());
}

// The text may hold several lines. The whole event list is compared in order, so an extra event
// fails a case as surely as a missing one.
struct EntryCase {
  const char* text;
  Events expected;
};

// A hyphen between blanks, a tab, or a run of blanks parts name from description, and only the
// first such place counts: "Amoeba -- Simplex minimization" keeps its own hyphens. In "volts.f  -5
// volts reference" the two blanks separate, and the hyphen stays because the 5 follows it
// directly. A lone hyphen after the name still gives a file, with an empty description.
TEST(NameDescriptionReader, ReadsEachSeparator) {
  const EntryCase cases[] = {
      {"01234th.f   - Contains beginners' programs\n", {"file 01234th.f|~|-|Contains beginners' programs"}},
      {"4th-32e.zip - Newest version of file above \n", {"file 4th-32e.zip|~|-|Newest version of file above"}},
      {"bdm32.zip\t- Cable code\n", {"file bdm32.zip|~|-|Cable code"}},
      {"00Index\t\tThis file\n", {"file 00Index|~|-|This file"}},
      {"c53ai2.zip\tCA-Clipper 5.3a patch\n", {"file c53ai2.zip|~|-|CA-Clipper 5.3a patch"}},
      {"amoeba          Amoeba -- Simplex minimization\n", {"file amoeba|~|-|Amoeba -- Simplex minimization"}},
      {"pfe-0.9.11.bin.tar.gz  Portable Forth\n", {"file pfe-0.9.11.bin.tar.gz|~|-|Portable Forth"}},
      // A hyphen that opens a word is description, not a separator.
      {"volts.f  -5 volts reference\n", {"file volts.f|~|-|-5 volts reference"}},
      {"sokoban.zip -\n", {"file sokoban.zip|~|-|"}},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.text);
    const test::ListingRecord record = read(c.text);
    EXPECT_EQ(record.events, c.expected);
    EXPECT_EQ(record.skippedLines(), 0);
  }
}

// A wide gap alone does not make an entry: "Done.  Then the next sentence" has one, yet must be
// refused because of what stands before it. Trailing blanks are no gap either, so "amoeba   "
// counts as a lone name.
TEST(NameDescriptionReader, ProseAndLoneNamesDoNotFit) {
  const char* lines[] = {
      "This is a sentence with single blanks.",
      "This disc contains the Microsoft Windows Archive from CICA.",
      "Please read the files in this directory before you download anything.",
      "amoeba",
      "amoeba   ",
      "amoeba Amoeba with one blank",
      "----------   ----------",
      "Note:  see below",
      "Done.  Then the next sentence",
      "\"quoted\"  name",
      "   indented with nothing above",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    // Each line gets a reading of its own, so the indented one has no entry above it to join.
    const test::ListingRecord record = read(std::string(line) + "\n");
    EXPECT_TRUE(record.events.empty());
    EXPECT_EQ(record.skippedLines(), 1);
  }
}

// Blanks at both ends of a continuation go and one blank joins the parts, so three lines give
// "first second third". The next line at column 0 begins a new entry.
TEST(NameDescriptionReader, JoinsIndentedLines) {
  const test::ListingRecord record = read("a.f - first\n    second  \n\t\t third\nb.f - next\n");
  EXPECT_EQ(record.events, (Events{"file a.f|~|-|first second third", "file b.f|~|-|next"}));
  EXPECT_EQ(record.skippedLines(), 0);
}

TEST(NameDescriptionReader, ALineOfOnlyTabsAndBlanksEndsTheEntry) {
  const test::ListingRecord record = read("a.f - first\n\t  \n   orphan\nb.f - next\n");
  EXPECT_EQ(record.events, (Events{"file a.f|~|-|first", "file b.f|~|-|next"}));
  // The one skipped line is "   orphan", which has no open entry left to continue. The line of
  // tabs and blanks is not counted.
  EXPECT_EQ(record.skippedLines(), 1);
}

// The line is known in any of these cases of letters, with or without a colon or a date. It must
// fit, or it would count as skipped, but it must not become a file named "Last".
TEST(NameDescriptionReader, LastUpdateLineFitsAndGivesNothing) {
  const EntryCase cases[] = {
      {"Last update 11/6/97\n\na.f - x\n", {"file a.f|~|-|x"}},
      {"Last updated: 1997-11-06\na.f - x\n", {"file a.f|~|-|x"}},
      {"LAST UPDATE\na.f - x\n", {"file a.f|~|-|x"}},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.text);
    const test::ListingRecord record = read(c.text);
    EXPECT_EQ(record.events, c.expected);
    EXPECT_EQ(record.skippedLines(), 0);
  }
  // The words must end where "update" or "updated" ends; a plain prefix match would wrongly accept
  // "updater".
  EXPECT_EQ(read("Last updater of the page\n").skippedLines(), 1);
}

TEST(NameDescriptionReader, ReadsTheTaygetaApplicationsIndex) {
  const auto dir = test::realListings();
  // Skips when the folder is absent, and must come before dir is dereferenced.
  if (!dir) GTEST_SKIP() << "no real listings";
  const test::ListingRecord record = readReal(*dir, "forth.org-taygeta_Applications_00Index");
  // Lines at column 0 less the "Last update" line: grep -c '^[^ 	]' 00Index = 16, minus 1
  EXPECT_EQ(record.files, 15);
  EXPECT_EQ(record.nonBlankLines, 24);  // awk NF 00Index | wc -l
  // All 24 lines are accounted for: 15 entries, the "Last update" line and 8 continuations.
  EXPECT_EQ(record.skippedLines(), 0);
  EXPECT_EQ(record.directories, 0);
  // Stops the test here on a wrong size, since the checks below index into the list. As many
  // events as files also means that nothing but files was handed on.
  ASSERT_EQ(record.events.size(), 15u);
  // The index names itself: it is a file of the directory too.
  EXPECT_EQ(record.events[0], "file 00Index|~|-|Index file for ftp://ftp.taygeta.com/pub/Forth/Applications");
  EXPECT_EQ(record.events[2],
            "file 4th-31d.zip|~|-|Basic framework for creating application specific scripting "
            "languages. (compiler, interpreter, decompiler, loader and saver)");
  // Its continuation line opens with tabs.
  EXPECT_EQ(record.events[11],
            "file kandinski-0.tgz|~|-|Program which generates a picture file from a MIDI file based "
            "on cycluphonic method of correlating color to musical pitches");
}

TEST(NameDescriptionReader, ReadsTheTaygetaScientificIndex) {
  const auto dir = test::realListings();
  if (!dir) GTEST_SKIP() << "no real listings";
  const test::ListingRecord record = readReal(*dir, "forth.org-taygeta_Scientific_00Index");
  EXPECT_EQ(record.files, 54);          // grep -c '^[^ 	]' 00Index
  EXPECT_EQ(record.nonBlankLines, 58);  // awk NF 00Index | wc -l; the other 4 are continuations:
  EXPECT_EQ(record.skippedLines(), 0);  // grep -cE '^[ 	]+[^ 	]' 00Index = 4
  ASSERT_EQ(record.events.size(), 54u);
  EXPECT_EQ(record.events[0], "file 00Index|~|-|This file");
  EXPECT_EQ(record.events[5], "file amoeba|~|-|Amoeba -- Multidimensional Simplex minimization of a function");
  // The entry's description runs onto an indented line: the two are joined with one blank.
  EXPECT_TRUE(record.events[7].starts_with("file complex.seq|~|-|")) << record.events[7];
  // Only the two ends of the description are compared. The blank that opens this ending is the one
  // between it and the words before.
  EXPECT_TRUE(record.events[7].ends_with(" implementation of complex numbers for the Forth Scientific Library"))
      << record.events[7];
  EXPECT_EQ(record.events.back(), "file umd.fo|~|-|Extended double integer words for ThisForth");
}

TEST(NameDescriptionReader, ReadsTheClipperPatchIndex) {
  const auto dir = test::realListings();
  if (!dir) GTEST_SKIP() << "no real listings";
  const test::ListingRecord record = readReal(*dir, "ca-clipper-patches_00index.txt");
  EXPECT_EQ(record.files, 29);          // grep -c '^[^ 	]' 00index.txt
  // As many non-blank lines as files: this index has no continuations, so each line must give its
  // own entry.
  EXPECT_EQ(record.nonBlankLines, 29);  // awk NF 00index.txt | wc -l
  EXPECT_EQ(record.skippedLines(), 0);
  ASSERT_EQ(record.events.size(), 29u);
  EXPECT_EQ(record.events[0], "file 52eint.exe|~|-|Readme file for CA-Clipper 5.2e International patch");
  EXPECT_EQ(record.events[13], "file c53ai2.zip|~|-|CA-Clipper 5.3a International patch, disk 2 of 2");
}

}  // namespace
}  // namespace foliot
