#include "core/listings/LsLrReader.h"

#include "tests/support/ListingRecorder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <set>

namespace foliot {
namespace {

using Events = std::vector<std::string>;

test::ListingRecord read(const std::string& text, const std::string& referenceDate = "1995-01-10") {
  return test::readListingText(ListingFormat::LsLR, text, referenceDate);
}

struct EntryCase {
  const char* line;
  const char* expected;  // the one event; "" for a line that fits and hands on nothing
};

TEST(LsLrReader, ReadsEachEntryForm) {
  const EntryCase cases[] = {
      // With and without the group column.
      {"-rw-r--r--    1 ftp      net           882 Nov 12  1997 00Index", "file 00Index|1997-11-12|882|~"},
      {"-rw-r--r--    1 volkerdi    16010 Apr 22 01:01 00index.txt", "file 00index.txt|1994-04-22|16010|~"},
      // A numeric group is still a group.
      {"-rw-r--r--  1 root  100  5120 Mar  3  1996 rel.tar", "file rel.tar|1996-03-03|5120|~"},
      // Around the new year, with 1995-01-10 as the reference: one day's grace after it.
      {"-rw-r--r--  1 a  b  1 Dec 30 23:59 late.txt", "file late.txt|1994-12-30|1|~"},
      {"-rw-r--r--  1 a  b  1 Jan 11 08:00 ahead.txt", "file ahead.txt|1995-01-11|1|~"},
      {"-rw-r--r--  1 a  b  1 Jan 12 08:00 lastyear.txt", "file lastyear.txt|1994-01-12|1|~"},
      {"-rw-r--r--  1 a  b  1 Jan 10 08:00 today.txt", "file today.txt|1995-01-10|1|~"},
      // GNU ls's ISO forms, BSD's seconds with the year.
      {"-rw-r--r-- 1 user group 1234 2023-01-05 10:00 notes.txt", "file notes.txt|2023-01-05|1234|~"},
      {"-rw-r--r-- 1 u g 5 2023-01-05 10:00:00.000000000 +0100 a b.txt", "file a b.txt|2023-01-05|5|~"},
      {"-rw-r--r-- 1 u g 7 Apr 22 01:01:09 1994 bsd.txt", "file bsd.txt|1994-04-22|7|~"},
      // Names with blanks run to the line's end.
      {"-rw-r--r--    1 ftp      net         12546 Feb  6  2010 sdl-01-gforth install-and-followups.txt.zip",
       "file sdl-01-gforth install-and-followups.txt.zip|2010-02-06|12546|~"},
      {"-rw-r--r--  1 a  b  3 Feb  6  2010 trailing.txt   ", "file trailing.txt|2010-02-06|3|~"},
      // Links are files that describe their target, even one that ends in '/'.
      {"lrwxrwxrwx    1 root     root            9 Sep 21  2005 compilers -> Compilers",
       "file compilers|2005-09-21|9|-> Compilers"},
      {"lrwxrwxr-x    1 volkerdi       15 Mar 19 23:18 README.SLACKWARE -> ../README.1.2.0",
       "file README.SLACKWARE|1994-03-19|15|-> ../README.1.2.0"},
      {"lrwxrwxrwx 1 a b 4 Sep 21  2005 up -> ../x/", "file up|2005-09-21|4|-> ../x/"},
      // Set-id, sticky and ACL marks; a day that does not exist; a size near the largest we take.
      {"-rwsr-xr-x+ 1 root wheel 10 Jan  1  2000 su", "file su|2000-01-01|10|~"},
      {"-rw-r--r--@ 1 a b 10 Feb 30  1997 bad.date", "file bad.date|-|10|~"},
      {"-rw-r--r-- 1 a b 1000000000000000 Jan  1  2000 huge.img", "file huge.img|2000-01-01|1000000000000000|~"},
      // Directories are subdirectories; "." and "..", devices, pipes and sockets hand on nothing.
      {"drwxrwxrwt    2 ftp      net          4096 Apr  7  2000 incoming", "subdir incoming"},
      {"drwxr-xr-x    2 ftp      net          4096 Apr  7  2000 .", ""},
      {"drwxr-xr-x    2 ftp      net          4096 Apr  7  2000 ..", ""},
      {"crw-rw-rw-    1 root     root       1,   3 Apr 22 01:01 null", ""},
      {"prw-------    1 root     root            0 Apr 22 01:01 fifo", ""},
      {"total 308", ""},
      {"total 1.2M", ""},
  };
  for (const auto& c : cases) {
    const test::ListingRecord record = read(std::string(c.line) + "\n");
    EXPECT_EQ(record.fittingLines, 1) << c.line;
    EXPECT_EQ(record.events, c.expected[0] ? Events{c.expected} : Events{}) << c.line;
  }
}

TEST(LsLrReader, LeavesLinesOfOtherKindsUnfit) {
  const char* lines[] = {
      "Fri Apr 22 16:37:50 PDT 1994",
      "Here is the file list for the directory /pub/linux/slackware on",
      "Please read the files in this directory before you download anything.",
      "This disc contains the Microsoft Windows Archive from CICA.",
      "The following files are new:",
      "total of 5 files",
      "-rw-r--r-- 1 a b 12 Apr 22 01:01",                        // no name
      "-rw-r--r-- x a b 12 Apr 22 01:01 name",                   // no link count
      "-rw-r--r-q 1 a b 12 Apr 22 01:01 name",                   // not a permission
      "-rw-r--r-- 1 a b 12 Foo 22 01:01 name",                   // not a month
      "-rw-r--r-- 1 a b 12 Apr 32 01:01 name",                   // no such day of any month
      "-rw-r--r-- 1 a b 10000000000000000000 Apr 22 01:01 big",  // more than a size can hold
      "drwxr-xr-x",
      "SETUP.EXE   940915 Installer",
  };
  for (const char* line : lines) {
    const test::ListingRecord record = read(std::string(line) + "\n");
    EXPECT_EQ(record.fittingLines, 0) << line;
    EXPECT_TRUE(record.events.empty()) << line;
  }
}

TEST(LsLrReader, BlockHeadersNameTheDirectory) {
  const EntryCase cases[] = {
      {".:", "dir "},
      {"./pub/x:", "dir pub/x"},
      {"pub/x:", "dir pub/x"},
      {"/pub/x:", "dir /pub/x"},
      {"./My Programs:", "dir My Programs"},
      {"pub:", "dir pub"},
  };
  for (const auto& c : cases) {
    const test::ListingRecord record = read(std::string(c.line) + "\ntotal 12\n");
    EXPECT_EQ(record.fittingLines, 2) << c.line;
    EXPECT_EQ(record.events, Events{c.expected}) << c.line;
  }
}

TEST(LsLrReader, PlacesEntriesInTheirBlock) {
  const test::ListingRecord record = read(
      "total 500\n"
      "-rw-r--r--  1 a  b  1 Jan  1  1994 top.txt\n"
      "drwxr-xr-x  2 a  b  512 Jan  1  1994 pub\n"
      "\n"
      "./pub:\n"
      "total 2\n"
      "drwxr-xr-x  2 a  b  512 Jan  1  1994 x\n"
      "\n"
      "/pub/x:\n"
      "drwxr-xr-x  2 a  b  512 Jan  1  1994 deep\n"
      "-rw-r--r--  1 a  b  2 Jan  2  1994 inner.txt\n");
  const Events expected{
      "file top.txt|1994-01-01|1|~",  "subdir pub", "dir pub", "subdir pub/x", "dir /pub/x", "subdir /pub/x/deep",
      "file inner.txt|1994-01-02|2|~"};
  EXPECT_EQ(record.events, expected);
  EXPECT_EQ(record.skippedLines(), 0);
}

TEST(LsLrReader, FileListNamesPlaceTheirFiles) {
  const test::ListingRecord record = read(
      "-rw-r--r--    1 volkerdi     2002 Apr 22 01:01 ./00index.txt\n"
      "-rw-r--r--    1 volkerdi   240255 Apr 21 20:06 ./a1/base.tgz\n"
      "-rw-r--r--    1 volkerdi     8469 Apr  2 21:55 ./a1/devs.tgz\n"
      "-rw-r--r--    1 volkerdi      416 Apr 22 01:01 ./a1/sub/more.txt\n"
      "-rw-r--r--    1 volkerdi       12 Apr 22 01:01 ./b.txt\n",
      "1994-04-22");
  const Events expected{"dir ",
                        "file 00index.txt|1994-04-22|2002|~",
                        "dir a1",
                        "file base.tgz|1994-04-21|240255|~",
                        "file devs.tgz|1994-04-02|8469|~",
                        "dir a1/sub",
                        "file more.txt|1994-04-22|416|~",
                        "dir ",
                        "file b.txt|1994-04-22|12|~"};
  EXPECT_EQ(record.events, expected);
}

class NullSink : public ListingSink {
 public:
  void title(const std::string&) override {}
  void directory(const std::string&) override {}
  void subdirectory(const std::string&) override {}
  void file(const FileLine& file) override { dates.push_back(file.date.value_or("-")); }
  std::vector<std::string> dates;
};

TEST(LsLrReader, YearlessDatesFollowTheNewestYearSeenWithoutAReference) {
  NullSink sink;
  LsLrReader reader(sink);
  EXPECT_FALSE(reader.newestDate());
  reader.line("-rw-r--r--  1 a  b  1 Jun  8  2012 a");
  reader.line("-rw-r--r--  1 a  b  1 Mar  3  1999 old");
  reader.line("-rw-r--r--  1 a  b  1 Sep 25 04:44 ls-lR");
  reader.line("-rw-r--r--  1 a  b  1 Mar  1 10:00 spring");
  EXPECT_EQ(sink.dates, (std::vector<std::string>{"2012-06-08", "1999-03-03", "2011-09-25", "2012-03-01"}));
  EXPECT_EQ(reader.newestDate(), "2012-06-08");  // the yearless dates do not count
}

std::string isoToday(int daysOffset) {
  const std::time_t when = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()) + daysOffset * 86400;
  std::tm parts{};
  gmtime_r(&when, &parts);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
  return text;
}

TEST(LsLrReader, YearlessDatesFallBackToToday) {
  NullSink sink;
  LsLrReader reader(sink);
  reader.line("-rw-r--r--  1 a  b  1 Jan  1 00:00 newyear");
  reader.line("-rw-r--r--  1 a  b  1 Dec 31 23:59 eve");
  ASSERT_EQ(sink.dates.size(), 2u);
  for (const std::string& date : sink.dates) {
    EXPECT_LE(date, isoToday(1)) << date;
    EXPECT_GT(date, isoToday(-367)) << date;
  }
  EXPECT_FALSE(reader.newestDate());
}

TEST(LsLrReader, SurvivesBytesOfAnyKind) {
  std::string noise;
  for (int i = 0; i < 2000; ++i) noise += static_cast<char>(1 + (i * 37) % 255);  // a NUL would make it no text at all
  const std::string longName(1 << 20, 'n');
  const test::ListingRecord record = read(noise +
                                          "\n:\n./:\n-rw-r--r-- 1 a b\n-rw-r--r-- 1 a b 1 Jan\n"
                                          "-rw-r--r-- 1 a b 1 2023-01-05\n-rw-r--r-- 1 a b 1 Jan 1 2000 " +
                                          longName + "\n");
  ASSERT_FALSE(record.events.empty());
  EXPECT_EQ(record.events.back(), "file " + longName + "|2000-01-01|1|~");
}

// The real listings' counts come from awk, not from this reader:
//   files:   awk '/^[-l]/{n++} END{print n}' FILE
//   directories (block paths and d entries, "./" and "." taken off):
//     awk '/:$/{d=$0; sub(/:$/,"",d); sub(/^\.\//,"",d); if(d==".")d=""; seen[d]=1; next}
//          /^d/{p=(d==""?$NF:d "/" $NF); seen[p]=1} END{for(k in seen)c++; print c}' FILE
//   lines fitting no rule: grep -v '^ *$' FILE | grep -Evc '^[-dl][-rwxsStT]{9} |^total [0-9]+$|:$'
TEST(LsLrReader, ReadsTheTaygetaListing) {
  const auto folder = test::realListings();
  if (!folder) GTEST_SKIP() << "no real listings here";
  const auto record =
      test::readListing(ListingFormat::LsLR, (*folder / "forth.org-taygeta_ls-lR").string(), "2012-09-25");
  EXPECT_EQ(record.files, 2536);
  EXPECT_EQ(record.directories, 108);
  EXPECT_EQ(record.skippedLines(), 0);
  ASSERT_GE(record.events.size(), 5u);
  const Events first(record.events.begin(), record.events.begin() + 5);
  EXPECT_EQ(first, (Events{"dir ", "file 00Index|1997-11-12|882|~", "subdir Applications", "subdir Archive",
                           "file compilers|2005-09-21|9|-> Compilers"}));
  const auto has = [&record](const std::string& event) {
    return std::find(record.events.begin(), record.events.end(), event) != record.events.end();
  };
  EXPECT_TRUE(has("file ls-lR|2012-09-25|184321|~"));
  EXPECT_TRUE(has("dir Archive/tutorials/gforth-sdl-opengl"));
  EXPECT_TRUE(has("file sdl-01-gforth install-and-followups.txt.zip|2010-02-06|12546|~"));
}

TEST(LsLrReader, ReadsTheSlackwareListing) {
  const auto folder = test::realListings();
  if (!folder) GTEST_SKIP() << "no real listings here";
  const auto record = test::readListing(ListingFormat::LsLR,
                                        (*folder / "slackware-1.2.0-ftp.cdrom.com-1994_ls-lR").string(), "1994-04-22");
  EXPECT_EQ(record.files, 512);
  EXPECT_EQ(record.directories, 74);
  EXPECT_EQ(record.skippedLines(), 0);
  ASSERT_FALSE(record.events.empty());
  // No ".:" block: the first entries lie in "".
  EXPECT_EQ(record.events.front(), "file 00index.txt|1994-04-22|16010|~");
  const auto readmes = std::find(record.events.begin(), record.events.end(), "dir readmes");
  ASSERT_NE(readmes, record.events.end());
  EXPECT_NE(std::find(readmes, record.events.end(), "file README.SLACKWARE|1994-03-19|15|-> ../README.1.2.0"),
            record.events.end());
  EXPECT_NE(std::find(record.events.begin(), readmes, "file ls-lR|1994-04-22|0|~"), readmes);
}

// FILE_LIST counts:
//   non-blank lines: awk 'NF' FILE | wc -l  (590); files: grep -c '^-' FILE  (583)
//   lines fitting no rule (the date line and six lines of prose): the grep above  (7)
//   directories: awk '/^-/{n=$NF; sub(/^\.\//,"",n); c=split(n,a,"/");
//     d=(c>1?substr(n,1,length(n)-length(a[c])-1):""); s[d]=1} END{for(k in s)m++; print m}' FILE  (75)
//   files in a1: grep -c '^-.* \./a1/' FILE  (17)
TEST(LsLrReader, ReadsTheSlackwareFileList) {
  const auto folder = test::realListings();
  if (!folder) GTEST_SKIP() << "no real listings here";
  const auto record = test::readListing(
      ListingFormat::LsLR, (*folder / "slackware-1.2.0-ftp.cdrom.com-1994_FILE_LIST").string(), "1994-04-22");
  EXPECT_EQ(record.nonBlankLines, 590);
  EXPECT_EQ(record.skippedLines(), 7);
  EXPECT_EQ(record.files, 583);
  EXPECT_EQ(record.directories, 75);
  std::map<std::string, std::set<std::string>> filesIn;
  std::string directory;
  for (const std::string& event : record.events) {
    if (event.rfind("dir ", 0) == 0) directory = event.substr(4);
    if (event.rfind("file ", 0) == 0) filesIn[directory].insert(event.substr(5, event.find('|') - 5));
  }
  EXPECT_EQ(filesIn["a1"].size(), 17u);
  EXPECT_EQ(filesIn["a1"].count("base.tgz"), 1u);
  EXPECT_EQ(filesIn[""].count("00index.txt"), 1u);
  EXPECT_EQ(filesIn[""].count("base.tgz"), 0u);
  EXPECT_EQ(filesIn["y1"].count("tetris.tgz"), 1u);
}

}  // namespace
}  // namespace foliot
