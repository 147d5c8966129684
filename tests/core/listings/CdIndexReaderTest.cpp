#include "core/listings/CdIndexReader.h"

#include "tests/support/ListingRecorder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace foliot {
namespace {

using Events = std::vector<std::string>;

test::ListingRecord read(const std::string& text) { return test::readListingText(ListingFormat::CdIndex, text); }

const std::string kSectionHead =
    "--------------------------------------\r\n"
    "Name             Size    Date    Description\r\n"
    "------------     ----    ----    -----\r\n";

TEST(CdIndexReader, ReadsSectionsWithTheirTitleAndContinuations) {
  const auto record = read(
      "Beehive collection\r\n"
      "path: \\beehive\r\n" +
      kSectionHead +
      "README.TXT     123183  01-27-94  \r\n"
      "--------------------------------------\r\n"
      "Basic Beehive files\r\n"
      "path: \\beehive\\basic\r\n" +
      kSectionHead +
      "64X32I.BEE        128  10-31-87  RunM's at 900H - sets 64 by 32 CRT and small\r\n"
      "                               | characters to BASD\r\n"
      "INSULTS          1234  10-31-87  \r\n");
  const Events expected{
      "title Beehive collection",
      "dir /beehive",
      "file README.TXT|1994-01-27|123183|",
      "dir /beehive/basic",
      "file 64X32I.BEE|1987-10-31|128|RunM's at 900H - sets 64 by 32 CRT and small characters to BASD",
      "file INSULTS|1987-10-31|1234|"};
  EXPECT_EQ(record.events, expected);
  // The title lines are only known as titles once their path line follows.
  EXPECT_EQ(record.skippedLines(), 2);
}

struct EventCase {
  const char* text;
  Events events;
};

TEST(CdIndexReader, ReadsPathAndDirectoryLines) {
  const EventCase cases[] = {
      {"path: \\beehive\\basic\n", {"dir /beehive/basic"}},
      {"path: \\win3\\access \n", {"dir /win3/access"}},
      {"path: \\dir\\sub\\\n", {"dir /dir/sub"}},
      {"path: \\\n", {"dir /"}},
      {"Path: \\CPM\n", {"dir /CPM"}},
      {"Directory /programrtxt\n", {"dir /programrtxt"}},
  };
  for (const auto& c : cases) {
    const auto record = read(c.text);
    EXPECT_EQ(record.events, c.events) << c.text;
    EXPECT_EQ(record.skippedLines(), 0) << c.text;
  }
}

TEST(CdIndexReader, ReadsEveryEntryForm) {
  const EventCase cases[] = {
      {"BASDIR.M          640  10-31-87  \n", {"file BASDIR.M|1987-10-31|640|"}},
      {"ZCPR3.WS          640  10-31-87  One-letter extension\n",
       {"file ZCPR3.WS|1987-10-31|640|One-letter extension"}},
      {"BLACKJAC.128     4736  02-29-88  4,736 03/24/93 | C=128 BlackJack\n",
       {"file BLACKJAC.128|1988-02-29|4736|4,736 03/24/93 | C=128 BlackJack"}},
      {"NEWER.ZIP     5000000000  01-15-05  Big and new\n", {"file NEWER.ZIP|2005-01-15|5000000000|Big and new"}},
      // No such day, and a year that ran over two digits: no date, the line still fits.
      {"FEB30.TXT         100  02-30-90  Not a day\n", {"file FEB30.TXT|-|100|Not a day"}},
      {"MYZ80102.ZIP    59392  07-23-102  2  Simeon Crans CP/M emulator\n",
       {"file MYZ80102.ZIP|-|59392|2  Simeon Crans CP/M emulator"}},
      // A <DIR> entry before any path line lies in the folder the listing describes.
      {"AMSTRAD         <DIR>            Directory containing Amstrad CPC/PCW and\n"
       "                               | Spectrum +3 files.\n"
       "UNZIP.COM        3328  07-11-94  CP/M Unzip\n",
       {"subdir AMSTRAD", "file UNZIP.COM|1994-07-11|3328|CP/M Unzip"}},
      {"path: \\cpm\nAMSTRAD         <DIR>\n", {"dir /cpm", "subdir /cpm/AMSTRAD"}},
      {"path: \\\nAMSTRAD         <DIR>\n", {"dir /", "subdir /AMSTRAD"}},
  };
  for (const auto& c : cases) {
    const auto record = read(c.text);
    EXPECT_EQ(record.events, c.events) << c.text;
    EXPECT_EQ(record.skippedLines(), 0) << c.text;
  }
}

TEST(CdIndexReader, JoinsContinuationLinesToThePendingEntryOnly) {
  const auto record = read(
      "CASET2B2.MWB     6400  10-31-87  program to generate cassette index cards.\n"
      "                               | Uses any Simply Write/Graphical WordBee font.\n"
      "                               |\n"
      "                               |   Needs BLANK*.CST   \n"
      "EMPTY.TXT         100  10-31-87  \n"
      "                               | only on the next line\n"
      "LAST.TXT          200  10-31-87  the end\n");
  const Events expected{
      "file CASET2B2.MWB|1987-10-31|6400|program to generate cassette index cards. Uses any Simply "
      "Write/Graphical WordBee font. Needs BLANK*.CST",
      "file EMPTY.TXT|1987-10-31|100|only on the next line", "file LAST.TXT|1987-10-31|200|the end"};
  EXPECT_EQ(record.events, expected);
  EXPECT_EQ(record.skippedLines(), 0);
}

TEST(CdIndexReader, TitleGoesOnOnlyBeforePathLinesAndBeforeAnyFile) {
  // Prose before an entry is no title.
  EXPECT_EQ(read("Some words here\nA.TXT  1  01-01-94  x\n").events, Events{"file A.TXT|1994-01-01|1|x"});
  // A title after files has come too late to name the listing.
  EXPECT_EQ(read("A.TXT  1  01-01-94  x\nLate title\npath: \\late\n").events,
            (Events{"file A.TXT|1994-01-01|1|x", "dir /late"}));
  // Only the first section's title names the listing.
  EXPECT_EQ(read("First\npath: \\a\nSecond\npath: \\b\n").events, (Events{"title First", "dir /a", "dir /b"}));
  // A blank line between them parts a title from its path line.
  EXPECT_EQ(read("Parted\n\npath: \\a\n").events, Events{"dir /a"});
}

TEST(CdIndexReader, ProseAndOtherLinesDoNotFit) {
  const char* lines[] = {
      "This disc contains the Microsoft Windows Archive from CICA.",
      "Please read the files in this directory before you download anything.",
      "                               | a continuation with nothing before it",
      "path:",
      "Name Size Date",
      "--",
      "SIZE.TXT     12k  01-27-94  size not in digits",
      "ISO.TXT     1234  1994-01-27  another date form",
      "acc_kb.zip      930822  Microsoft Access MSKB Help file",
      "Directory of C:\\CPM",
  };
  for (const char* line : lines) {
    const auto record = read(std::string(line) + "\n");
    EXPECT_TRUE(record.events.empty()) << line;
    EXPECT_EQ(record.skippedLines(), 1) << line;
  }
}

bool contains(const Events& events, const std::string& event) {
  return std::find(events.begin(), events.end(), event) != events.end();
}

// What follows the third '|' of a "file NAME|DATE|SIZE|DESCRIPTION" event.
std::string descriptionOf(const std::string& event) {
  std::size_t from = 0;
  for (int bar = 0; bar < 3; ++bar) {
    const std::size_t at = event.find('|', from);
    if (at == std::string::npos) return event;
    from = at + 1;
  }
  return event.substr(from);
}

std::int64_t countIf(const Events& events, bool (*test)(const std::string&)) {
  return std::count_if(events.begin(), events.end(), test);
}

TEST(CdIndexReader, ReadsTheRealCpmMasterIndex) {
  const auto listings = test::realListings();
  if (!listings) GTEST_SKIP() << "the real listings are not here";
  const auto record =
      test::readListing(ListingFormat::CdIndex, (*listings / "walnutcreek-cpm-cd-1994_00-INDEX.TXT").string());
  // tr -d '\r' < F | grep -cE '^[^ ]+ +[0-9]+ +[0-9]{1,2}-[0-9]{1,2}-[0-9]+( |$)'
  EXPECT_EQ(record.files, 19838);
  // tr -d '\r' < F | grep '^path:' | sort -u | wc -l
  EXPECT_EQ(record.directories, 602);
  // The section titles: tr -d '\r' < F | awk 'prev != "" && /^path:/ {n++} {prev = $0} END {print n}'
  EXPECT_EQ(record.skippedLines(), 602);
  // Entries whose description is empty, on their line and after it:
  // tr -d '\r' < F | awk '{l[NR]=$0} END {for (i=1;i<=NR;i++) if (l[i] ~ /^[^ ]+ +[0-9]+ +[0-9]+-[0-9]+-[0-9]+ *$/
  //   && l[i+1] !~ /^ +\|/) n++; print n}'
  // (A description may end in '|' itself: "MENUMAST.SDA ... 39,296 03/04/93 |".)
  EXPECT_EQ(
      countIf(record.events, [](const std::string& e) { return e.rfind("file ", 0) == 0 && descriptionOf(e).empty(); }),
      11577);
  // The years written with three digits: tr -d '\r' < F | grep -cE '^[^ ]+ +[0-9]+ +[0-9]{2}-[0-9]{2}-[0-9]{3}'
  EXPECT_EQ(countIf(record.events, [](const std::string& e) { return e.find("|-|") != std::string::npos; }), 2);

  ASSERT_GE(record.events.size(), 4u);
  EXPECT_EQ(record.events[0], "title Beehive collection");
  EXPECT_EQ(record.events[1], "dir /beehive");
  EXPECT_EQ(record.events[2], "file README.TXT|1994-01-27|123183|");
  EXPECT_EQ(record.events[3], "dir /beehive/basic");
  EXPECT_TRUE(contains(record.events,
                       "file IN4.BEE|1987-10-31|256|RunM at 900H, lets you swap between 80x24 ADM3a (OUT#4) and "
                       "normal Basic video (OUT#0), as well as between the CP/M keyboard routine (IN#4 - lets you "
                       "get at the PB function keys from BASIC) and the normal BASIC one (IN#0) Lives up at the "
                       "top end of memory (around 8000H) somewhere."));
  EXPECT_TRUE(
      contains(record.events, "file MYZ80102.ZIP|-|59392|2  Simeon Crans CP/M emulator for IBM AT's or better."));
  EXPECT_TRUE(contains(record.events, "file MENUMAST.SDA|1992-12-04|39296|39,296 03/04/93 |"));
  EXPECT_EQ(std::count_if(record.events.begin(), record.events.end(),
                          [](const std::string& e) { return e.rfind("title ", 0) == 0; }),
            1);
}

TEST(CdIndexReader, ReadsTheRealPerDirectoryIndex) {
  const auto listings = test::realListings();
  if (!listings) GTEST_SKIP() << "the real listings are not here";
  const auto record =
      test::readListing(ListingFormat::CdIndex, (*listings / "walnutcreek-cpm-cd_DEMON_00-INDEX.TXT").string());
  // tr -d '\r' < F | grep -cE '^[^ ]+ +[0-9]+ +[0-9]{1,2}-[0-9]{1,2}-[0-9]+( |$)'
  EXPECT_EQ(record.files, 24);
  // The <DIR> entries: grep -c '<DIR>' F
  EXPECT_EQ(record.directories, 1);
  // 24 entries + 1 <DIR> + 31 continuation lines (grep -cE '^ +\|' F) make all 56 lines (wc -l F).
  EXPECT_EQ(record.nonBlankLines, 56);
  EXPECT_EQ(record.skippedLines(), 0);
  ASSERT_GE(record.events.size(), 2u);
  EXPECT_EQ(record.events[0], "subdir AMSTRAD");
  EXPECT_EQ(record.events[1],
            "file CP2UX2CP.ARC|1994-07-11|2432|Fast textfile conversion CP/M <--> Unix formats. Files can be viewed "
            "during conversion.");
  EXPECT_EQ(record.events.back(),
            "file ZPM3N10.ARC|1994-07-11|51840|A CP/M Plus compatible BDOS replacement for Z80 computers. Faster and "
            "fixes a bug in the original BDOS. Freeware.");
}

}  // namespace
}  // namespace foliot
