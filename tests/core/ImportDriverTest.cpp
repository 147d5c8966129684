/*
 * Runs importIndexFile on small listings written to a temporary file, and on real ones where they
 * are present, and checks the outcome, the flags, the status texts, the messages and what reaches
 * the receiver. RecordingReceiver stands where the import would otherwise fill a catalogue and
 * turns each call into a line of text. The site comes first, then the directory, then the files,
 * so the tests read the directory at index 1 and the first file at index 2. Recognition of the
 * header comes before all of these.
 */
#include "core/import/ImportDriver.h"
#include "core/import/ImportReceiver.h"
#include "core/ports/ScriptedMessages.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace foliot {
namespace {

// Records what the parser hands on, as lines of text.
class RecordingReceiver : public ImportReceiver {
 public:
  void addSite(const std::string& host, const std::string& address) override {
    calls.push_back("site " + host + " " + address);
  }
  // The call is recorded whatever the answer, so a declined directory still counts among the
  // calls. Returning false makes the import end as Aborted.
  bool addDirectoryPath(const std::string& path, const std::string& title, const std::string& last) override {
    calls.push_back("dir " + path + "|" + title + "|" + last);
    return acceptDirectory;
  }
  // A missing date is written as "-", so that it can't be mistaken for an empty one.
  void addFile(const FileLine& file) override {
    calls.push_back("file " + file.name + "|" + file.date.value_or("-") + "|" + file.description);
  }
  // One list for all three kinds of call, so that their order relative to each other is checked
  // too.
  std::vector<std::string> calls;
  bool acceptDirectory = true;
};

// Keeps the result together with everything the import wrote to, so that a test can look at it
// after the import is over.
struct Run {
  ImportResult result;
  ImportFlags flags;
  RecordingReceiver receiver;
  test::RecordingWindow window;
  ScriptedMessages messages;
};

// The temporary directory lives only as long as this call, so the import has to end here. The
// answer for the directory must be set before the import starts. Tests that abort through the
// window don't use this helper, as it has no way to set the window up first.
std::unique_ptr<Run> runImport(const std::string& bytes, bool acceptDirectory = true) {
  test::TempDir dir;
  test::writeFile(dir.file("index"), bytes);
  auto run = std::make_unique<Run>();
  run->receiver.acceptDirectory = acceptDirectory;
  run->result = importIndexFile(dir.file("index"), run->receiver, run->window, run->messages, run->flags);
  return run;
}

const std::string kHeader =
    "**  Index of Windows files in ~ftp/pub/win3 at host1 [10.0.0.1]  **\n"
    "**  Last Updated: 09/15/94  **\n"
    "\n";
// Must stay below kHeader: strings in one source file are built in the order of their definitions.
const std::string kExampleIndex = kHeader +
                                  "SETUP.EXE   940915 Installer\n"
                                  "NOTES.TXT   940901\tRelease notes\n";

TEST(ImportDriver, ExampleIndexGivesHeaderFieldsAndFiles) {
  const auto run = runImport(kExampleIndex);
  EXPECT_EQ(run->result.outcome, ImportOutcome::Completed);
  EXPECT_EQ(run->receiver.calls, (std::vector<std::string>{
                                     "site host1 10.0.0.1",
                                     "dir /pub/win3|Windows files|09/15/94    ",
                                     "file SETUP.EXE|1994-09-15|Installer",
                                     "file NOTES.TXT|1994-09-01|Release notes",
                                 }));
  EXPECT_EQ(run->flags.abort, 0);
  EXPECT_EQ(run->flags.editorLaunch, 0);
  EXPECT_TRUE(run->messages.shown().empty());
  EXPECT_EQ(run->window.statuses, (std::vector<std::string>{" Reading header...", " Got header info...",
                                                            " File...SETUP.EXE", " File...NOTES.TXT"}));
  EXPECT_GE(run->window.shown, 1);
}

// Three calls are the site, the directory and one file: the line of words, the empty line and the
// line of blanks hold no full stop and leave no trace.
TEST(ImportDriver, BodyLinesWithoutFullStopAreSkippedAndTheLastLineNeedsNoLineFeed) {
  const auto run = runImport(kHeader + "Directory listing\n\n   \nLAST.ZIP 940101 no line feed");
  EXPECT_EQ(run->result.outcome, ImportOutcome::Completed);
  ASSERT_EQ(run->receiver.calls.size(), 3u);
  EXPECT_EQ(run->receiver.calls[2], "file LAST.ZIP|1994-01-01|no line feed");
}

// Holds accepted files as well as refused ones, so that each limit is tested from both sides.
// lastHundredMessage is set where a header line has no second starred line after it; those are the
// cases that show a message.
struct RefusalCase {
  const char* name;
  std::string bytes;
  ImportOutcome outcome;
  bool lastHundredMessage = false;
};

class Recognition : public ::testing::TestWithParam<RefusalCase> {};

// Every refusal happens before anything reaches the receiver.
TEST_P(Recognition, DecidesWhetherTheFileIsAnIndex) {
  const RefusalCase& c = GetParam();
  const auto run = runImport(c.bytes);
  EXPECT_EQ(run->result.outcome, c.outcome);
  // The empty receiver is required for NotAnIndex only. A NUL byte is noticed as the lines are
  // read, so NotText can come after files have been handed on.
  if (c.outcome == ImportOutcome::NotAnIndex) {
    EXPECT_TRUE(run->receiver.calls.empty());
    EXPECT_EQ(run->flags.editorLaunch, 1);
    EXPECT_EQ(run->flags.abort, 1);
  }
  if (c.lastHundredMessage) {
    ASSERT_EQ(run->messages.shown().size(), 1u);
    EXPECT_EQ(run->messages.shown()[0].text,
              "I'm sorry, I don't know how to read this file.\nIt is probably a Last 100 Uploads file.\n"
              "I'm going to launch your text editor");
    EXPECT_EQ(run->messages.shown()[0].title, "");
  } else {
    EXPECT_TRUE(run->messages.shown().empty());
  }
}

// More than one line: it also holds the closing blank line and one file, so kFirstHeaderLine
// followed by this is a complete listing.
const std::string kSecondHeaderLine = "**  Last Updated: 09/15/94  **\n\nA.ZIP 940101 a\n";
const std::string kFirstHeaderLine = "**  Index of T in /p at h [1]  **\n";

// The header must begin within the first four lines: on line four it is accepted, on line five
// refused. An archive line uses up one of the four, so with the archive line on line four the
// header comes too late. README is looked for in the second header line and in the line that
// closes the header. The strings with NUL bytes are given their length, 14 and 4, because a plain
// literal would end at the first NUL.
INSTANTIATE_TEST_SUITE_P(
    Files, Recognition,
    ::testing::Values(
        RefusalCase{"empty_file_imports_nothing", "", ImportOutcome::Completed},
        RefusalCase{"no_header_in_four_lines", "a\nb\nc\nd\n" + kFirstHeaderLine + kSecondHeaderLine,
                    ImportOutcome::NotAnIndex},
        RefusalCase{"header_on_line_four", "a\nb\nc\n" + kFirstHeaderLine + kSecondHeaderLine,
                    ImportOutcome::Completed},
        RefusalCase{"short_file_without_header", "a\nb\n", ImportOutcome::NotAnIndex},
        RefusalCase{"archive_line_then_header", "Archive Last Updated: 1/1/95\n" + kFirstHeaderLine + kSecondHeaderLine,
                    ImportOutcome::Completed},
        RefusalCase{"archive_line_on_line_four",
                    "a\nb\nc\nArchive Last Updated: x\n" + kFirstHeaderLine + kSecondHeaderLine,
                    ImportOutcome::NotAnIndex},
        RefusalCase{"readme_in_second_header_line", kFirstHeaderLine + "**  see README  **\n\nA.ZIP 940101 a\n",
                    ImportOutcome::NotAnIndex},
        RefusalCase{"readme_in_closing_line", kFirstHeaderLine + "**  x  **\nREADME first\n",
                    ImportOutcome::NotAnIndex},
        RefusalCase{"readme_on_first_header_line_is_not_looked_for",
                    "**  Index of README files in /p at h [1]  **\n" + kSecondHeaderLine, ImportOutcome::Completed},
        RefusalCase{"single_star_line", kFirstHeaderLine + "A.ZIP 940101 a\n", ImportOutcome::NotAnIndex, true},
        RefusalCase{"single_star_line_at_end_of_file", kFirstHeaderLine, ImportOutcome::NotAnIndex, true},
        RefusalCase{"header_without_markers", "**  Last 100 uploads  **\n**  of the week  **\n\nA.ZIP 940101 a\n",
                    ImportOutcome::NotAnIndex},
        RefusalCase{"nul_byte_is_not_text", kFirstHeaderLine + kSecondHeaderLine + std::string("B.ZIP\0 940101\n", 14),
                    ImportOutcome::NotText},
        RefusalCase{"nul_before_header", std::string("\0\0\0\0", 4), ImportOutcome::NotText}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST(ImportDriver, FileRefusedBeforeItsHeaderNeverShowsTheWindow) {
  const auto run = runImport("a\nb\nc\nd\n" + kFirstHeaderLine + kSecondHeaderLine);
  EXPECT_EQ(run->window.shown, 0);
}

TEST(ImportDriver, ArchiveLineReportsItsStatus) {
  const auto run = runImport("Archive Last Updated: 1/1/95\n" + kFirstHeaderLine + kSecondHeaderLine);
  ASSERT_FALSE(run->window.statuses.empty());
  EXPECT_EQ(run->window.statuses.front(), " Got archive...");
}

// The two blanks at the end of the expected date come from the blank line that closes the header.
TEST(ImportDriver, HeaderLinesAreJoinedWithTheirStarsRemoved) {
  const auto run = runImport("**  Index of T in /p at h [1]  **\n****Last Updated: x  **\n\nA.ZIP 940101 a\n");
  EXPECT_EQ(run->result.outcome, ImportOutcome::Completed);
  ASSERT_GE(run->receiver.calls.size(), 2u);
  // "****Last" loses one pair; the pair left at the first position stays, and so the closing one.
  EXPECT_EQ(run->receiver.calls[1], "dir /p|T|x  **  ");
}

// Here the import itself raises the abort flag, since the window has no part in it.
TEST(ImportDriver, DecliningASecondLoadAbortsBeforeAnyFile) {
  const auto run = runImport(kExampleIndex, /*acceptDirectory=*/false);
  EXPECT_EQ(run->result.outcome, ImportOutcome::Aborted);
  EXPECT_EQ(run->flags.abort, 1);
  EXPECT_EQ(run->receiver.calls.size(), 2u) << "site and directory, no file";
  EXPECT_EQ(run->window.statuses.back(), " Aborting import...Starting main...");
}

TEST(ImportDriver, AbortStopsAtTheNextFileLine) {
  std::string body;
  for (int i = 0; i < 100; ++i) body += "F" + std::to_string(i) + ".ZIP 940101 file\n";
  test::TempDir dir;
  test::writeFile(dir.file("index"), kHeader + body);
  ImportFlags flags;
  RecordingReceiver receiver;
  test::RecordingWindow window;
  ScriptedMessages messages;
  // The window raises the flag through this pointer while the import runs, so both must be set up
  // before the call and outlive it.
  window.abortFlag = &flags.abort;
  window.abortAfterYields = 10;  // the Abort button acts while the window system runs
  const ImportResult result = importIndexFile(dir.file("index"), receiver, window, messages, flags);
  EXPECT_EQ(result.outcome, ImportOutcome::Aborted);
  EXPECT_EQ(receiver.calls.size(), 2u + 6u) << "lines 4 to 9 were stored before the abort";
}

// A flag raised at the first yield doesn't cut the header short: site and directory are still
// handed on, and the import stops before the first file.
TEST(ImportDriver, AbortInTheHeaderPhaseStopsBeforeTheBody) {
  test::TempDir dir;
  test::writeFile(dir.file("index"), kExampleIndex);
  ImportFlags flags;
  RecordingReceiver receiver;
  test::RecordingWindow window;
  ScriptedMessages messages;
  window.abortFlag = &flags.abort;
  window.abortAfterYields = 1;
  EXPECT_EQ(importIndexFile(dir.file("index"), receiver, window, messages, flags).outcome, ImportOutcome::Aborted);
  EXPECT_EQ(receiver.calls.size(), 2u);
  EXPECT_EQ(window.statuses.back(), " Aborting import...Starting main...");
}

TEST(ImportDriver, MissingFileCannotBeOpened) {
  RecordingReceiver receiver;
  test::RecordingWindow window;
  ScriptedMessages messages;
  ImportFlags flags;
  const auto result = importIndexFile("/nonexistent/index.txt", receiver, window, messages, flags);
  EXPECT_EQ(result.outcome, ImportOutcome::CannotOpen);
  EXPECT_FALSE(result.reason.empty());
}

// The single bytes E9, 93 and 94 become two, three and three bytes. A hex escape takes every hex
// digit that follows it, so the "m" after \x93 matters: a letter from a to f there would be read
// as part of the escape.
TEST(ImportDriver, Windows1252LinesArriveAsUtf8) {
  const auto run = runImport(kHeader + "CAFE.ZIP 940101 Caf\xe9 \x93menu\x94\n");
  ASSERT_EQ(run->receiver.calls.size(), 3u);
  EXPECT_EQ(run->receiver.calls[2], "file CAFE.ZIP|1994-01-01|Caf\xc3\xa9 \xe2\x80\x9cmenu\xe2\x80\x9d");
}

// A real CICA body under a header: every entry line becomes one file, in order.
TEST(ImportDriver, RealCicaBodyImportsLineForLine) {
  const auto listings = test::realListings();
  if (!listings) GTEST_SKIP() << "the real listings are not here";
  for (const char* name : {"cica-cd-walnutcreek_WIN3_UTIL_00_INDEX.TXT", "cica-cd-walnutcreek_SIMTEL-win3_00_INDEX.TXT",
                           "cica-cd-walnutcreek_WIN3_00_INDEX.TXT", "cica-cd-walnutcreek_WIN3_ACCESS_00_INDEX.TXT",
                           "cica-cd-walnutcreek_WIN3_DEMO_00_INDEX.TXT"}) {
    const std::string body = test::readFile((*listings / name).string());
    std::vector<std::string> expected;
    std::istringstream lines(body);
    for (std::string line; std::getline(lines, line);) {
      // getline leaves the carriage return of a CR LF ending, which would become part of the name
      // on a line that holds nothing else.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.find('.') != std::string::npos)
        expected.push_back(line.substr(0, line.find_first_of(" \t", line.find('.'))));
    }
    const auto run = runImport(kHeader + body);
    EXPECT_EQ(run->result.outcome, ImportOutcome::Completed) << name;
    std::vector<std::string> names;
    // Starts behind the site and directory calls. The 5 is the length of "file ": in "file
    // A.ZIP|..." the bar is at 10, so five characters are taken.
    for (std::size_t i = 2; i < run->receiver.calls.size(); ++i) {
      const std::string& call = run->receiver.calls[i];
      names.push_back(call.substr(5, call.find('|') - 5));
    }
    EXPECT_EQ(names, expected) << name;
    // Two empty lists would be equal, so this makes sure that the listing really gave files.
    EXPECT_GT(names.size(), 15u) << name;
  }
}

// Takes every entry of the folder, including the CICA bodies of the test above: without a header
// in front they are refused as well. The receiver is new for each file, so a call can be blamed on
// the right one.
TEST(ImportDriver, RealListingsOfOtherFormatsGoToTheEditor) {
  const auto listings = test::realListings();
  if (!listings) GTEST_SKIP() << "the real listings are not here";
  for (const auto& entry : std::filesystem::directory_iterator(*listings)) {
    const std::string name = entry.path().filename().string();
    if (name == "README.md") continue;
    RecordingReceiver receiver;
    test::RecordingWindow window;
    ScriptedMessages messages;
    ImportFlags flags;
    const auto result = importIndexFile(entry.path().string(), receiver, window, messages, flags);
    EXPECT_EQ(result.outcome, ImportOutcome::NotAnIndex) << name;
    EXPECT_TRUE(receiver.calls.empty()) << name;
  }
}

}  // namespace
}  // namespace foliot
