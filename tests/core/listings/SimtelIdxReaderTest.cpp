/*
 * Checks how comma-separated records with quoted text fields become directory and file events.
 * Each text goes through the recorder, which gives the events as strings and a count of the lines
 * that fit no rule. A record carries its own volume and directory, so the reader has to remember
 * the last one and name a directory only on a change. The tests cover the fields of one record,
 * that memory across records, lines to be refused, and a whole index.
 */
#include "core/listings/SimtelIdxReader.h"

#include "tests/support/ListingRecorder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace foliot {
namespace {

using Events = std::vector<std::string>;

// No reference date is needed, as each record's date has its year.
test::ListingRecord read(const std::string& text) { return test::readListingText(ListingFormat::SimtelIdx, text); }

// One record usually gives two events, its directory and then its file, because each case is read
// afresh with no earlier directory to match.
struct RecordCase {
  const char* line;
  Events events;
};

// The volume loses its colon, the directory its angle brackets, and dots become slashes: "PD2:"
// with "<CPM.22RSX>" gives /PD2/CPM/22RSX, while "<>" adds nothing to /PD2. Of the four numbers,
// the second is the size and the fourth the date as yymmdd, so 850209 is 1985-02-09 and 50209,
// read as 050209, is 2005-02-09. Month 13 costs the record its date only; the file is still handed
// on.
TEST(SimtelIdxReader, ReadsEveryRecordForm) {
  const RecordCase cases[] = {
      {R"("PD2:","<CPM.22RSX>","22RSX-20.ARK",1,29372,8,850209,"Adds RSX capability to CP/M 2.2")",
       {"dir /PD2/CPM/22RSX", "file 22RSX-20.ARK|1985-02-09|29372|Adds RSX capability to CP/M 2.2"}},
      // The date is a number: a year below 10 lost its leading zero.
      {R"("PD2:","<CPM>","OLD.ARK",1,100,8,50209,"x")", {"dir /PD2/CPM", "file OLD.ARK|2005-02-09|100|x"}},
      {R"("PD2:","<CPM>","BAD.ARK",1,100,8,881301,"month 13")", {"dir /PD2/CPM", "file BAD.ARK|-|100|month 13"}},
      // Commas and doubled quotes inside a quoted field.
      {R"("PD2:","<CPM.AUG>","AUG.ARCH",1,5,7,870101,"Say ""hello"", twice, loudly")",
       {"dir /PD2/CPM/AUG", "file AUG.ARCH|1987-01-01|5|Say \"hello\", twice, loudly"}},
      {R"("PD2:","<CPM>","NODESC.LBR",1,5,8,870101,"No description available")",
       {"dir /PD2/CPM", "file NODESC.LBR|1987-01-01|5|No description available"}},
      {R"("PD2:","<CPM>","EMPTY.LBR",1,0,8,870101,"")", {"dir /PD2/CPM", "file EMPTY.LBR|1987-01-01|0|"}},
      {R"("PD2:","<>","TOP.TXT",1,5,8,870101,"in the volume itself")",
       {"dir /PD2", "file TOP.TXT|1987-01-01|5|in the volume itself"}},
  };
  for (const auto& c : cases) {
    const auto record = read(std::string(c.line) + "\n");
    EXPECT_EQ(record.events, c.events) << c.line;
    EXPECT_EQ(record.skippedLines(), 0) << c.line;
  }
}

// The comparison is with the record just before, not with all directories seen. Going back to
// CPM.A therefore names it again, or FOUR would land in CPM.B: two directories, three directory
// events.
TEST(SimtelIdxReader, NamesTheDirectoryOnlyWhenItChanges) {
  const auto record = read(
      "\"PD2:\",\"<CPM.A>\",\"ONE\",1,1,8,870101,\"\"\n"
      "\"PD2:\",\"<CPM.A>\",\"TWO\",1,2,8,870101,\"\"\n"
      "\"PD2:\",\"<CPM.B>\",\"THREE\",1,3,8,870101,\"\"\n"
      "\"PD2:\",\"<CPM.A>\",\"FOUR\",1,4,8,870101,\"\"\n");
  const Events expected{"dir /PD2/CPM/A",         "file ONE|1987-01-01|1|",   "file TWO|1987-01-01|2|",
                        "dir /PD2/CPM/B",         "file THREE|1987-01-01|3|", "dir /PD2/CPM/A",
                        "file FOUR|1987-01-01|4|"};
  EXPECT_EQ(record.events, expected);
}

// A record has exactly eight fields, with text quoted and numbers bare. Each line breaks one such
// rule, and the whole line is then refused rather than read in part.
TEST(SimtelIdxReader, LinesThatAreNoRecordDoNotFit) {
  const char* lines[] = {
      "This disc contains the Microsoft Windows Archive from CICA.",
      R"("PD2:","<CPM>","SEVEN.ARK",1,100,8,850209)",
      R"("PD2:","<CPM>","NINE.ARK",1,100,8,850209,"x","y")",
      R"("PD2:","<CPM>",NAME.ARK,1,100,8,850209,"unquoted name")",
      R"("PD2:","<CPM>","SIZE.ARK",1,1k,8,850209,"size not in digits")",
      R"("PD2:","<CPM>","DATE.ARK",1,100,8,"850209","quoted date")",
      R"("PD2:","<CPM>","OPEN.ARK",1,100,8,850209,"no closing quote)",
      R"("PD2:","<CPM>","JUNK.ARK",1,100,8,850209,"x"junk)",
      R"("PD2:","CPM","BARE.ARK",1,100,8,850209,"no angle brackets")",
      R"("PD2:","<CPM>","",1,100,8,850209,"no name")",
      "acc_kb.zip      930822  Microsoft Access MSKB Help file",
  };
  for (const char* line : lines) {
    const auto record = read(std::string(line) + "\n");
    // No events at all means that a refused record does not hand on its directory either.
    EXPECT_TRUE(record.events.empty()) << line;
    EXPECT_EQ(record.skippedLines(), 1) << line;
  }
}

TEST(SimtelIdxReader, ReadsTheRealSimtelIndex) {
  const auto listings = test::realListings();
  if (!listings) GTEST_SKIP() << "the real listings are not here";
  const auto record =
      test::readListing(ListingFormat::SimtelIdx, (*listings / "walnutcreek-cpm-cd_simtel-SIMCPM.IDX").string());
  // grep -cE '^"[^"]*","<[^>]*>","[^"]*",[0-9]+,[0-9]+,[0-9]+,[0-9]+,"([^"]|"")*"$' F
  EXPECT_EQ(record.files, 4221);
  EXPECT_EQ(record.skippedLines(), 0);
  // awk -F'"' '{print $2"|"$4}' F | sort -u | wc -l
  // Each directory's records stand together: awk -F'"' '{print $2"|"$4}' F | uniq | wc -l gives 153 too.
  EXPECT_EQ(record.directories, 153);
  const auto dirEvents = std::count_if(record.events.begin(), record.events.end(),
                                       [](const std::string& e) { return e.rfind("dir ", 0) == 0; });
  // With 153 distinct directories, as many events mean that each is named once; naming one per
  // record would give 4221.
  EXPECT_EQ(dirEvents, 153);
  // grep -c '"No description available"$' F
  EXPECT_EQ(std::count_if(record.events.begin(), record.events.end(),
                          [](const std::string& e) { return e.ends_with("|No description available"); }),
            1627);
  // Guards the three indexed reads below.
  ASSERT_GE(record.events.size(), 3u);
  EXPECT_EQ(record.events[0], "dir /PD2/CPM/22RSX");
  EXPECT_EQ(record.events[1], "file 22RSX-20.ARK|1985-02-09|29372|Adds RSX capability to CP/M 2.2");
  // Follows the first file directly: both lie in the same directory, so no directory event stands
  // between them.
  EXPECT_EQ(record.events[2], "file BYERSX.ARK|1988-04-29|71791|A BYE replacement RSX");
}

}  // namespace
}  // namespace foliot
