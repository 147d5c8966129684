#include "core/listings/HeaderlessIndexReader.h"

#include "tests/support/ListingRecorder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace foliot {
namespace {

using Events = std::vector<std::string>;

test::ListingRecord read(const std::string& text) {
  return test::readListingText(ListingFormat::HeaderlessIndex, text);
}

struct EntryCase {
  const char* line;
  const char* event;
};

TEST(HeaderlessIndexReader, ReadsEveryEntryForm) {
  const EntryCase cases[] = {
      {"acc_kb.zip      930822  Microsoft Access MSKB Help file",
       "file acc_kb.zip|1993-08-22|-|Microsoft Access MSKB Help file"},
      // The line ends right after the date.
      {"clysb170.zip    921220", "file clysb170.zip|1992-12-20|-|"},
      // Neither date nor description.
      {"mfclib.txt", "file mfclib.txt|-|-|"},
      // A stray digit in the padding: the date at its usual column still counts.
      {"pspic51a.zip  6 920510  PSpice5.1 electrical circuit sim for WIN3, 1/2",
       "file pspic51a.zip|1992-05-10|-|PSpice5.1 electrical circuit sim for WIN3, 1/2"},
      // Six digits that are no date: the line is still an entry.
      {"X.ZIP           941301  not a month", "file X.ZIP|-|-|not a month"},
      {"Setup.EXE       940101  letter case kept", "file Setup.EXE|1994-01-01|-|letter case kept"},
      {"README          940101  no full stop, still dated", "file README|1994-01-01|-|no full stop, still dated"},
      // A name too long for the usual columns moves the date along.
      {"verylongname.tar.gz 940101 moved on", "file verylongname.tar.gz|1994-01-01|-|moved on"},
      {"dblspace.zip    940101  two  blanks kept inside  ", "file dblspace.zip|1994-01-01|-|two  blanks kept inside"},
      {"Directory /patchesindex.txt", "dir /patchesindex.txt"},
      {"Directory /nt/", "dir /nt"},
  };
  for (const auto& c : cases) {
    const auto record = read(std::string(c.line) + "\n");
    EXPECT_EQ(record.events, Events{c.event}) << c.line;
    EXPECT_EQ(record.skippedLines(), 0) << c.line;
  }
}

TEST(HeaderlessIndexReader, ProseAndOtherLinesDoNotFit) {
  const char* lines[] = {
      "This disc contains the Microsoft Windows Archive from CICA.",
      "Please read the files in this directory before you download anything.",
      "Files in this directory",
      "e.g.",
      "end of list.",
      "Directory of C:\\WIN3",
      "Directory /two words",
      "short.zip       9305  five digits",
      "seven.zip       9305011  seven digits",
      // A stray mark, but no date at the usual column (and a line shorter than that column).
      "a.zip 6 920510",
      "name.zip  junk 920510  too much in the padding",
      "3-DIM.MWB        1536  04-11-89  a CD index line",
  };
  for (const char* line : lines) {
    const auto record = read(std::string(line) + "\n");
    EXPECT_TRUE(record.events.empty()) << line;
    EXPECT_EQ(record.skippedLines(), 1) << line;
  }
}

// A concatenation of sections: "Directory" lines, one-blank separators, CRLF and LF mixed.
TEST(HeaderlessIndexReader, ReadsSectionsWithMixedLineEndings) {
  const auto record = read(
      "Directory /desktop\n"
      "bouncer.zip     921021  Win3.1 Screen Saver Module (with source)\r\n"
      " \n"
      "Directory /patches\n"
      "rtlsrc.txt\n"
      "c7ptch.zip      921006  Microsoft patch file for C/C++ 7.0\r\n");
  const Events expected{"dir /desktop", "file bouncer.zip|1992-10-21|-|Win3.1 Screen Saver Module (with source)",
                        "dir /patches", "file rtlsrc.txt|-|-|",
                        "file c7ptch.zip|1992-10-06|-|Microsoft patch file for C/C++ 7.0"};
  EXPECT_EQ(record.events, expected);
  EXPECT_EQ(record.nonBlankLines, 5);
  EXPECT_EQ(record.skippedLines(), 0);
}

struct RealCase {
  const char* name;
  std::int64_t files;
  std::int64_t directories;
};

// Every line of these bodies is an entry, a "Directory" line or a one-blank separator.
TEST(HeaderlessIndexReader, ReadsTheRealCicaBodies) {
  const auto listings = test::realListings();
  if (!listings) GTEST_SKIP() << "the real listings are not here";
  // files: tr -d '\r' < F | grep -cE '^[^ ]+ +[0-9]{6}( |$)|^[^ ]+ +[^ ] [0-9]{6}( |$)|^[^ .]+\.[^ ]+$'
  // directories: tr -d '\r' < F | grep '^Directory /' | sort -u | wc -l
  const RealCase cases[] = {
      {"cica-cd-walnutcreek_WIN3_UTIL_00_INDEX.TXT", 742, 0},
      {"cica-cd-walnutcreek_SIMTEL-win3_00_INDEX.TXT", 389, 0},  // 387 dated at once, 2 with a stray digit
      {"cica-cd-walnutcreek_WIN3_00_INDEX.TXT", 210, 14},        // 208 dated, mfclib.txt and rtlsrc.txt
      {"cica-cd-walnutcreek_WIN3_DEMO_00_INDEX.TXT", 95, 0},
      {"cica-cd-walnutcreek_WIN3_ACCESS_00_INDEX.TXT", 20, 0},
  };
  for (const auto& c : cases) {
    const auto record = test::readListing(ListingFormat::HeaderlessIndex, (*listings / c.name).string());
    EXPECT_EQ(record.files, c.files) << c.name;
    EXPECT_EQ(record.directories, c.directories) << c.name;
    EXPECT_EQ(record.skippedLines(), 0) << c.name;
  }
}

bool contains(const Events& events, const std::string& event) {
  return std::find(events.begin(), events.end(), event) != events.end();
}

TEST(HeaderlessIndexReader, RealBodiesGiveTheirOddEntriesExactly) {
  const auto listings = test::realListings();
  if (!listings) GTEST_SKIP() << "the real listings are not here";
  const auto simtel = test::readListing(ListingFormat::HeaderlessIndex,
                                        (*listings / "cica-cd-walnutcreek_SIMTEL-win3_00_INDEX.TXT").string());
  ASSERT_FALSE(simtel.events.empty());
  EXPECT_EQ(simtel.events.front(), "file 2cprt100.zip|1993-09-14|-|MS Winword macro to print DOS ASCII files");
  EXPECT_TRUE(contains(simtel.events, "file pspic51a.zip|1992-05-10|-|PSpice5.1 electrical circuit sim for WIN3, 1/2"));
  EXPECT_TRUE(contains(simtel.events, "file pspic51b.zip|1992-05-10|-|PSpice5.1 electrical circuit sim for WIN3, 2/2"));

  const auto win3 =
      test::readListing(ListingFormat::HeaderlessIndex, (*listings / "cica-cd-walnutcreek_WIN3_00_INDEX.TXT").string());
  ASSERT_GE(win3.events.size(), 2u);
  EXPECT_EQ(win3.events[0], "dir /demo");
  EXPECT_EQ(win3.events[1], "file statemkr.zip|1993-11-15|-|StateMaker: C/C++ CASE tool, state diagrams, code gen");
  const auto patches = std::find(win3.events.begin(), win3.events.end(), "dir /patchesindex.txt");
  ASSERT_NE(patches, win3.events.end());
  ASSERT_GE(win3.events.end() - patches, 4);
  EXPECT_EQ(patches[3], "file mfclib.txt|-|-|");
  // A CRLF section keeps no carriage return in its descriptions.
  EXPECT_TRUE(contains(win3.events, "file hyperoid.zip|1991-11-15|-|Asteriods Game w/Source"));
}

}  // namespace
}  // namespace foliot
