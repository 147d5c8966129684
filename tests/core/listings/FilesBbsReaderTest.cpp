#include "tests/support/ListingRecorder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace foliot {
namespace {

using Events = std::vector<std::string>;

test::ListingRecord read(const std::string& text) { return test::readListingText(ListingFormat::FilesBbs, text); }

struct EntryCase {
  const char* text;
  Events expected;
};

TEST(FilesBbsReader, ReadsEachEntryForm) {
  const EntryCase cases[] = {
      {"ACC_KB.ZIP   Microsoft Access MSKB Help file\n", {"file ACC_KB.ZIP|~|-|Microsoft Access MSKB Help file"}},
      // A twelve-character name leaves a single blank before the description.
      {"INSTRUCT.ZIP An Access tutorial\n", {"file INSTRUCT.ZIP|~|-|An Access tutorial"}},
      {"readme.txt\tRead me first  \n", {"file readme.txt|~|-|Read me first"}},
      {"FOO.TAR.GZ   A tarball\n", {"file FOO.TAR.GZ|~|-|A tarball"}},
      // A name without an extension, padded to the description's column.
      {"INSULTS      Funny lines\n", {"file INSULTS|~|-|Funny lines"}},
      {"README.TXT\n", {"file README.TXT|~|-|"}},
      // The boards that write a size and a date.
      {"GAME.ZIP  12345  01-02-94  A game\n", {"file GAME.ZIP|1994-01-02|12345|A game"}},
      {"GAME.ZIP  12345  01-02-1994\n", {"file GAME.ZIP|1994-01-02|12345|"}},
      {"GAME.ZIP  12345  02-30-94  A game\n", {"file GAME.ZIP|-|12345|A game"}},
      {"INSULTS 800 12-31-93 Funny lines\n", {"file INSULTS|1993-12-31|800|Funny lines"}},
      // A number that is not followed by a date is part of the description.
      {"NOTES.TXT    1993 edition of the notes\n", {"file NOTES.TXT|~|-|1993 edition of the notes"}},
      {"NOTES.TXT    12 01-02-94x\n", {"file NOTES.TXT|~|-|12 01-02-94x"}},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.text);
    const test::ListingRecord record = read(c.text);
    EXPECT_EQ(record.events, c.expected);
    EXPECT_EQ(record.skippedLines(), 0);
  }
}

TEST(FilesBbsReader, ProseAndBannersDoNotFit) {
  const char* lines[] = {
      "This disc contains the Microsoft Windows Archive from CICA.",
      "Please read the files in this directory before you download anything.",
      "DO NOT UPLOAD FILES HERE",
      "MS Access utilities",
      "README",
      "etc.  and more",
      "1.   The first point",
      "Note: all files are zipped",
      "U.S.  Government software",
      "A,B.C  comma in the name",
      "|  a continuation with nothing before it",
      "path:",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    const test::ListingRecord record = read(std::string(line) + "\n");
    EXPECT_TRUE(record.events.empty());
    EXPECT_EQ(record.skippedLines(), 1);
  }
}

TEST(FilesBbsReader, HeadingGivesTitleAndDirectory) {
  // The CD's layout: the title above the first rule, the topic and the path between the rules.
  const test::ListingRecord record = read(
      "\n\n CD Title, 1993.  Walnut Creek.\n ------\n Access tools\n path: \\win3\\access \n ------\n"
      "A.ZIP  first\n");
  EXPECT_EQ(record.events,
            (Events{"title CD Title, 1993.  Walnut Creek.", "dir /win3/access", "file A.ZIP|~|-|first"}));
  // Only the title is taken before the heading shows it is one.
  EXPECT_EQ(record.skippedLines(), 1);
}

TEST(FilesBbsReader, HeadingTextBetweenRulesIsNoEntry) {
  // "MS" would be a name; between the rules the line is the heading's text.
  const test::ListingRecord record = read("------\nMS Access utilities\nTools for Access\n------\nA.ZIP  first\n");
  EXPECT_EQ(record.events, (Events{"title MS Access utilities", "file A.ZIP|~|-|first"}));
  EXPECT_EQ(record.skippedLines(), 0);
}

TEST(FilesBbsReader, TitleIsTheFirstLineOfTheHeadingBlockAndComesOnce) {
  const test::ListingRecord record =
      read("Some prose up here.\n\nThe Title\nThe Subtitle\n=====\nTopic\npath: \\a\n=====\nA.ZIP  x\n");
  EXPECT_EQ(record.events, (Events{"title The Title", "dir /a", "file A.ZIP|~|-|x"}));
}

TEST(FilesBbsReader, NoHeadingWithoutARuleOrPath) {
  const test::ListingRecord record = read("Walnut Creek CDROM\nA.ZIP  x\n-----\nB.ZIP  y\n");
  EXPECT_EQ(record.events, (Events{"file A.ZIP|~|-|x", "file B.ZIP|~|-|y"}));
  EXPECT_EQ(record.skippedLines(), 1);
}

TEST(FilesBbsReader, PathLinesNameTheDirectory) {
  const EntryCase cases[] = {
      {"path: \\win3\\access \nA.ZIP  x\n", {"dir /win3/access", "file A.ZIP|~|-|x"}},
      {"PATH: D:\\GAMES\\ARCADE\\\nA.ZIP  x\n", {"dir /GAMES/ARCADE", "file A.ZIP|~|-|x"}},
      {"  Path:  \\  \nA.ZIP  x\n", {"dir /", "file A.ZIP|~|-|x"}},
      // A list of several directories: every path line starts a section.
      {"path: \\a\n----\nA.ZIP  x\n\npath: \\b\n----\nB.ZIP  y\n",
       {"dir /a", "file A.ZIP|~|-|x", "dir /b", "file B.ZIP|~|-|y"}},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.text);
    const test::ListingRecord record = read(c.text);
    EXPECT_EQ(record.events, c.expected);
    EXPECT_EQ(record.skippedLines(), 0);
  }
}

TEST(FilesBbsReader, JoinsContinuationLines) {
  const test::ListingRecord record =
      read("A.ZIP  first part\n             second part\n|  third\n  + fourth\n|\nB.ZIP  next\n");
  EXPECT_EQ(record.events, (Events{"file A.ZIP|~|-|first part second part third fourth", "file B.ZIP|~|-|next"}));
  EXPECT_EQ(record.skippedLines(), 0);
}

TEST(FilesBbsReader, BlankLineAndRuleEndTheEntry) {
  const test::ListingRecord record = read("A.ZIP  first\n\n    not joined\nB.ZIP  second\n   --------\n   nor this\n");
  EXPECT_EQ(record.events, (Events{"file A.ZIP|~|-|first", "file B.ZIP|~|-|second"}));
  EXPECT_EQ(record.skippedLines(), 2);
}

TEST(FilesBbsReader, ALongContinuedDescriptionStaysWhole) {
  const std::string part(1 << 20, 'x');
  const test::ListingRecord record = read("A.ZIP  " + part + "\n  " + part + "\n");
  ASSERT_EQ(record.events.size(), 1u);
  EXPECT_EQ(record.events[0], "file A.ZIP|~|-|" + part + " " + part);
}

TEST(FilesBbsReader, ReadsTheCdAccessFileList) {
  const auto dir = test::realListings();
  if (!dir) GTEST_SKIP() << "no real listings";
  const test::ListingRecord record =
      test::readListing(ListingFormat::FilesBbs, (*dir / "cica-cd-walnutcreek_WIN3_ACCESS_FILES.BBS").string());
  EXPECT_EQ(record.files, 20);          // grep -c '^[A-Z0-9_]*\.[A-Z]* ' FILES.BBS
  EXPECT_EQ(record.directories, 1);     // grep -c 'path:' FILES.BBS
  EXPECT_EQ(record.nonBlankLines, 25);  // awk '{sub(/\r$/,"")} NF' FILES.BBS | wc -l
  // The title line before the first rule:
  // awk '{sub(/\r$/,"")} /^ *-+$/{exit} NF{n++} END{print n}' FILES.BBS
  EXPECT_EQ(record.skippedLines(), 1);
  ASSERT_GE(record.events.size(), 3u);
  EXPECT_EQ(record.events[0], "title CICA MS Windows CDROM, December 1993.  Walnut Creek CDROM.");
  EXPECT_EQ(record.events[1], "dir /win3/access");
  EXPECT_EQ(record.events[2], "file ACC_KB.ZIP|~|-|Microsoft Access MSKB Help file");
  EXPECT_EQ(record.events.back(), "file SPELRITE.ZIP|~|-|Help with spelling of object names, field names");

  // The directory's headerless index lists the same files.
  const std::set<std::string> index = test::firstWordsUpperCase(*dir / "cica-cd-walnutcreek_WIN3_ACCESS_00_INDEX.TXT");
  EXPECT_EQ(index.size(), 20u);  // awk 'NF{print toupper($1)}' 00_INDEX.TXT | sort -u | wc -l
  EXPECT_EQ(test::fileNamesUpperCase(record), index);
}

}  // namespace
}  // namespace foliot
