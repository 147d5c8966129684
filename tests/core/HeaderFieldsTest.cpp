/*
 * Checks how the header of a listing is cut up, in two separate stages. The parameterised cases
 * hand parseHeaderFields a text whose lines are already joined and compare all five fields, or
 * expect no value when a marker is missing or out of order. The HeaderText tests cover the stage
 * before that, where each raw line loses some of its stars; the first line and the further lines
 * follow different rules.
 */
#include "core/import/HeaderFields.h"

#include <gtest/gtest.h>

namespace foliot {
namespace {

// The name becomes part of the gtest test name, so it must be unique and hold only letters, digits
// and underscores. An empty fields means the text must be refused, which differs from fields that
// are all empty strings.
struct HeaderCase {
  const char* name;
  const char* text;
  std::optional<HeaderFields> fields;
};

class HeaderFieldCases : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderFieldCases, CutsTheHeaderTextIntoFields) {
  const HeaderCase& c = GetParam();
  EXPECT_EQ(parseHeaderFields(c.text), c.fields);
}

// The order is that of HeaderFields. All five are strings, so two swapped arguments would still
// compile.
HeaderFields fields(std::string title, std::string path, std::string host, std::string address, std::string last) {
  return {std::move(title), std::move(path), std::move(host), std::move(address), std::move(last)};
}

// A title may hold " in " or " at ": in "Files in the archive in ~ftp/pub" only the second " in "
// has a path after it, and " at " counts only behind the path. The date runs from its marker to
// the end of the text, wherever the marker stands, so last_updated_first gets the whole index part
// as its date.
INSTANTIATE_TEST_SUITE_P(
    Headers, HeaderFieldCases,
    ::testing::Values(
        // The example listing's header text, trailing blanks of the joined lines kept.
        HeaderCase{"example",
                   "Index of Windows files in ~ftp/pub/win3 at host1 [10.0.0.1]  **   Last Updated: 09/15/94    ",
                   fields("Windows files", "/pub/win3", "host1", "10.0.0.1", "09/15/94    ")},
        HeaderCase{"no_tilde", "Index of Windows files in /pub/win3 at host1 [10.0.0.1] Last Updated: 09/15/94",
                   fields("Windows files", "/pub/win3", "host1", "10.0.0.1", "09/15/94")},
        HeaderCase{"only_ftp", "Index of Top in ~ftp at host1 [10.0.0.1]", fields("Top", "", "host1", "10.0.0.1", "")},
        HeaderCase{"ftp_only_as_whole_level", "Index of Mirror in ~ftpmirror/pub at h [1.2.3.4]",
                   fields("Mirror", "ftpmirror/pub", "h", "1.2.3.4", "")},
        HeaderCase{"slash_ftp_kept", "Index of X in /ftp/pub at h [1.2.3.4]",
                   fields("X", "/ftp/pub", "h", "1.2.3.4", "")},
        // Letters of the markers inside the title do not cut it.
        HeaderCase{"main_files", "Index of Main files in ~ftp/pub at h [1.2.3.4]",
                   fields("Main files", "/pub", "h", "1.2.3.4", "")},
        HeaderCase{"what_is_new", "Index of What is new at the site in ~ftp/new at h [1.2.3.4] Last Updated: 01/02/95",
                   fields("What is new at the site", "/new", "h", "1.2.3.4", "01/02/95")},
        HeaderCase{"slash_in_title", "Index of OS/2 files in /pub/os2 at h [1.2.3.4]",
                   fields("OS/2 files", "/pub/os2", "h", "1.2.3.4", "")},
        HeaderCase{"in_inside_title", "Index of Files in the archive in ~ftp/pub at h [1.2.3.4]",
                   fields("Files in the archive", "/pub", "h", "1.2.3.4", "")},
        HeaderCase{"host_without_blank", "Index of T in /p at host1[10.0.0.1]",
                   fields("T", "/p", "host1", "10.0.0.1", "")},
        HeaderCase{"trailing_slash", "Index of T in /pub/ at h [1]", fields("T", "/pub/", "h", "1", "")},
        HeaderCase{"blanks_in_address", "Index of T in /p at h [ 10.0.0.1 ]", fields("T", "/p", "h", "10.0.0.1", "")},
        HeaderCase{"last_updated_first", "Last Updated: 3/3/95 Index of T in /p at h [1]",
                   fields("T", "/p", "h", "1", "3/3/95 Index of T in /p at h [1]")},
        HeaderCase{"quote_in_names", "Index of O'Brien's in /pub/o'b at ftp.o'b.ie [1]",
                   fields("O'Brien's", "/pub/o'b", "ftp.o'b.ie", "1", "")},
        // A marker missing or out of order: no index header.
        HeaderCase{"no_index_of", "Files in /pub at h [1.2.3.4]", std::nullopt},
        HeaderCase{"no_path", "Index of Files at h [1.2.3.4]", std::nullopt},
        HeaderCase{"no_at", "Index of Files in /pub [1.2.3.4]", std::nullopt},
        HeaderCase{"no_bracket", "Index of Files in /pub at h", std::nullopt},
        HeaderCase{"no_closing_bracket", "Index of Files in /pub at h [1.2.3.4", std::nullopt},
        HeaderCase{"bracket_before_path", "Index of [1.2.3.4] Files in /pub at h", std::nullopt},
        HeaderCase{"at_only_in_title", "Index of Look at this in /pub [1.2.3.4]", std::nullopt},
        HeaderCase{"empty", "", std::nullopt}),
    [](const auto& instance) { return std::string(instance.param.name); });

// Stars at the end of the line stay. They do no harm to the fields, because the address ends at
// its closing bracket and what lies between that and the date marker is passed over.
TEST(HeaderText, FirstLineLosesItsStarsAndTheBlanksAfterThem) {
  EXPECT_EQ(headerTextFromFirstLine("**  Index of X  **"), "Index of X  **");
  EXPECT_EQ(headerTextFromFirstLine("** Index of X"), "Index of X");
  EXPECT_EQ(headerTextFromFirstLine("****Index of X"), "Index of X");
  EXPECT_EQ(headerTextFromFirstLine("**"), "");
}

// At most two pairs go: one at the start, then the first pair found further on. "middle ** and **
// end" has none at the start, so it loses only its first pair. Blanks stay, which is why a parsed
// date can end in blanks.
TEST(HeaderText, FurtherLinesLoseALeadingPairAndOneMore) {
  EXPECT_EQ(headerContinuation("**  Last Updated: 09/15/94  **"), "  Last Updated: 09/15/94  ");
  EXPECT_EQ(headerContinuation("****twice"), "**twice") << "a pair left at the first position stays";
  EXPECT_EQ(headerContinuation("middle ** and ** end"), "middle  and ** end");
  EXPECT_EQ(headerContinuation(" "), " ");
}

}  // namespace
}  // namespace foliot
