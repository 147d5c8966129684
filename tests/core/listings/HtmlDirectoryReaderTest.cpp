/*
 * Feeds whole server pages, single rows and broken markup to the HTML directory reader and checks
 * what it hands on. Text goes through read() into a ListingRecord whose events are strings: "dir"
 * with the page's path, "subdir" with a full path, and "file" with name, date, size and
 * description split by bars. A "-" stands for a date or size without a usable value, a "~" for a
 * date or description the page does not give. The line counts show whether a line was recognized
 * even where it yields no event.
 */
#include "core/listings/HtmlDirectoryReader.h"

#include "tests/support/ListingRecorder.h"

#include <gtest/gtest.h>

namespace foliot {
namespace {

using Events = std::vector<std::string>;

test::ListingRecord read(const std::string& text) { return test::readListingText(ListingFormat::HtmlDirectory, text); }

// Pages as the servers write them, cut down to a few rows.
const char* const kApachePre =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">\n"
    "<html>\n"
    " <head>\n"
    "  <title>Index of /pub/x</title>\n"
    " </head>\n"
    " <body>\n"
    "<h1>Index of /pub/x</h1>\n"
    "<pre><img src=\"/icons/blank.gif\" alt=\"Icon \"> <a href=\"?C=N;O=D\">Name</a>                    "
    "<a href=\"?C=M;O=A\">Last modified</a>      <a href=\"?C=S;O=A\">Size</a>  <a href=\"?C=D;O=A\">Description</a>"
    "<hr><img src=\"/icons/back.gif\" alt=\"[PARENTDIR]\"> <a href=\"/pub/\">Parent Directory</a>"
    "                             -   \n"
    "<img src=\"/icons/folder.gif\" alt=\"[DIR]\"> <a href=\"docs/\">docs/</a>"
    "                   2023-01-05 10:00    -   \n"
    "<img src=\"/icons/compressed.gif\" alt=\"[   ]\"> <a href=\"a%20very-long-archive-name-1.2.3.tar.gz\">"
    "a very-long-archive-name-1.2..&gt;</a> 2023-01-05 10:00  1.2M  Source &amp; docs\n"
    "<img src=\"/icons/text.gif\" alt=\"[TXT]\"> <a href=\"README\">README</a>"
    "                  2022-12-31 23:59  512   \n"
    "<hr></pre>\n"
    "<address>Apache/2.4.41 (Ubuntu) Server at example.org Port 80</address>\n"
    "</body></html>\n";

// Covers entities in the heading, percent escapes in a link and a cell holding only &nbsp;, which
// has to count as no description. The date 2023-02-30 does not exist, so that file is expected
// with "-" for its date but keeps its size of 1234.
const char* const kApacheTable =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">\n"
    "<html>\n"
    " <head>\n"
    "  <title>Index of /mirror/simtel &amp; co</title>\n"
    " </head>\n"
    " <body>\n"
    "<h1>Index of /mirror/simtel &amp; co</h1>\n"
    "  <table>\n"
    "   <tr><th valign=\"top\"><img src=\"/icons/blank.gif\" alt=\"[ICO]\"></th><th><a href=\"?C=N;O=D\">Name</a></th>"
    "<th><a href=\"?C=M;O=A\">Last modified</a></th><th><a href=\"?C=S;O=A\">Size</a></th>"
    "<th><a href=\"?C=D;O=A\">Description</a></th></tr>\n"
    "   <tr><th colspan=\"5\"><hr></th></tr>\n"
    "<tr><td valign=\"top\"><img src=\"/icons/back.gif\" alt=\"[PARENTDIR]\"></td><td><a href=\"/mirror/\">Parent "
    "Directory</a></td><td>&nbsp;</td><td align=\"right\">  - </td><td>&nbsp;</td></tr>\n"
    "<tr><td valign=\"top\"><img src=\"/icons/folder.gif\" alt=\"[DIR]\"></td><td><a href=\"msdos/\">msdos/</a></td>"
    "<td align=\"right\">2023-01-05 10:00  </td><td align=\"right\">  - </td><td>&nbsp;</td></tr>\n"
    "<tr><td valign=\"top\"><img src=\"/icons/compressed.gif\" alt=\"[   ]\"></td><td><a href=\"pkz204g.exe\">"
    "pkz204g.exe</a></td><td align=\"right\">2023-01-05 10:00  </td><td align=\"right\"> 12K</td>"
    "<td>PKZIP 2.04g</td></tr>\n"
    "<tr><td valign=\"top\"><img src=\"/icons/text.gif\" alt=\"[TXT]\"></td><td><a href=\"O%27Brien%27s%20notes.txt\">"
    "O'Brien's notes.txt</a></td><td align=\"right\">2023-02-30 10:00  </td><td align=\"right\">1234</td>"
    "<td>&nbsp;</td></tr>\n"
    "   <tr><th colspan=\"5\"><hr></th></tr>\n"
    "</table>\n"
    "<address>Apache Server at example.org Port 80</address>\n"
    "</body></html>\n";

// Sizes are plain byte counts here, and the time comes with or without seconds. The last file has
// size 0, which must stay "0" and not turn into the "-" of an unknown size. Its link spells the
// accented letter as two UTF-8 bytes, %C3%A9.
const char* const kNginx =
    "<html>\n"
    "<head><title>Index of /pub/linux/</title></head>\n"
    "<body>\n"
    "<h1>Index of /pub/linux/</h1><hr><pre><a href=\"../\">../</a>\n"
    "<a href=\"slackware/\">slackware/</a>                                         05-Jan-2023 10:00"
    "                   -\n"
    "<a href=\"kernel-2.6.39.tar.bz2\">kernel-2.6.39.tar.bz2</a>                              05-Jan-2023 10:00:12"
    "        76090304\n"
    "<a href=\"caf%C3%A9.txt\">caf\xC3\xA9.txt</a>                                           17-May-2011 08:30"
    "               0\n"
    "</pre><hr></body>\n"
    "</html>\n";

// The style rules and the footer are text without entries, yet the page must leave no line
// skipped. The slash after a directory's name stands outside the link, so only the href shows it
// within the link itself.
const char* const kLighttpd =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
    "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\">\n"
    "<head>\n"
    "<title>Index of /files/</title>\n"
    "<style type=\"text/css\">\n"
    "a, a:active {text-decoration: none; color: blue;}\n"
    "a:visited {color: #48468F;}\n"
    "</style>\n"
    "</head>\n"
    "<body>\n"
    "<h2>Index of /files/</h2>\n"
    "<div class=\"list\">\n"
    "<table summary=\"Directory Listing\" cellpadding=\"0\" cellspacing=\"0\">\n"
    "<thead><tr><th class=\"n\">Name</th><th class=\"m\">Last Modified</th><th class=\"s\">Size</th>"
    "<th class=\"t\">Type</th></tr></thead>\n"
    "<tbody>\n"
    "<tr class=\"d\"><td class=\"n\"><a href=\"../\">Parent Directory</a>/</td><td class=\"m\">&nbsp;</td>"
    "<td class=\"s\">- &nbsp;</td><td class=\"t\">Directory</td></tr>\n"
    "<tr class=\"d\"><td class=\"n\"><a href=\"old/\">old</a>/</td><td class=\"m\">2023-Jan-05 10:00:12</td>"
    "<td class=\"s\">- &nbsp;</td><td class=\"t\">Directory</td></tr>\n"
    "<tr><td class=\"n\"><a href=\"tool.zip\">tool.zip</a></td><td class=\"m\">2023-Jan-05 10:00:12</td>"
    "<td class=\"s\">3.0G</td><td class=\"t\">application/zip</td></tr>\n"
    "</tbody>\n"
    "</table>\n"
    "</div>\n"
    "<div class=\"foot\">lighttpd/1.4.55</div>\n"
    "</body>\n"
    "</html>\n";

// Apache 1.3 of the late 1990s: upper case tags, two-digit years, the heading rule on its own line.
const char* const kApacheOld =
    "<HTML>\n"
    "<HEAD><TITLE>Index of /pub</TITLE></HEAD>\n"
    "<BODY>\n"
    "<H1>Index of /pub</H1>\n"
    "<PRE><IMG SRC=\"/icons/blank.gif\" ALT=\"     \"> <A HREF=\"?N=D\">Name</A>                   "
    "<A HREF=\"?M=A\">Last modified</A>       <A HREF=\"?S=A\">Size</A>  <A HREF=\"?D=A\">Description</A>\n"
    "<HR>\n"
    "<IMG SRC=\"/icons/back.gif\" ALT=\"[DIR]\"> <A HREF=\"/\">Parent Directory</A>        05-Jan-98 10:00      -  \n"
    "<IMG SRC=\"/icons/unknown.gif\" ALT=\"[   ]\"> <A HREF=\"RFC1234.TXT\">RFC1234.TXT</A>             05-Jan-98 10:00"
    "     4k  \n"
    "</PRE><HR>\n"
    "<ADDRESS>Apache/1.3.0 Server at ftp.example.com Port 80</ADDRESS>\n"
    "</BODY></HTML>\n";

struct PageCase {
  // Only labels a failure. It is not passed to read(), so the reader has to cope with each layout
  // from the page alone.
  const char* server;
  const char* page;
  Events expected;
};

TEST(HtmlDirectoryReader, ReadsEachServersPage) {
  // Title and heading both name the directory, but one "dir" event is expected, and none for the
  // parent link. Sizes with a unit count in steps of 1024 and drop the fraction: 1.2M is 1.2 *
  // 1048576 = 1258291.2, so 1258291. The first page cuts the long name short in its link text, so
  // the full name can only come from the href.
  const PageCase cases[] = {
      {"Apache pre",
       kApachePre,
       {"dir /pub/x", "subdir /pub/x/docs",
        "file a very-long-archive-name-1.2.3.tar.gz|2023-01-05|1258291|Source & docs", "file README|2022-12-31|512|~"}},
      {"Apache table",
       kApacheTable,
       {"dir /mirror/simtel & co", "subdir /mirror/simtel & co/msdos", "file pkz204g.exe|2023-01-05|12288|PKZIP 2.04g",
        "file O'Brien's notes.txt|-|1234|~"}},
      {"nginx",
       kNginx,
       {"dir /pub/linux", "subdir /pub/linux/slackware", "file kernel-2.6.39.tar.bz2|2023-01-05|76090304|~",
        "file caf\xC3\xA9.txt|2011-05-17|0|~"}},
      // The Type column is no description.
      {"lighttpd", kLighttpd, {"dir /files", "subdir /files/old", "file tool.zip|2023-01-05|3221225472|~"}},
      {"Apache 1.3", kApacheOld, {"dir /pub", "file RFC1234.TXT|1998-01-05|4096|~"}},
  };
  for (const auto& c : cases) {
    const test::ListingRecord record = read(c.page);
    EXPECT_EQ(record.events, c.expected) << c.server;
    // Holds the reader to accepting the markup around the entries too: tags, column headings,
    // rules and server footers must not count as skipped.
    EXPECT_EQ(record.skippedLines(), 0) << c.server;
  }
}

// Shared by two tests that fill it differently. For the link names, row is the whole line and
// expected the whole event; for the date and size forms, row is only the text after a fixed link
// and expected only the "date|size" part.
struct RowCase {
  const char* row;
  const char* expected;  // "" when the row hands on nothing
};

// Rows of a page whose heading said "/pub".
TEST(HtmlDirectoryReader, NamesEntriesByTheirLink) {
  // The href is decoded twice over, entities and percent escapes: "a&amp;b%2Bc.txt" becomes
  // "a&b+c.txt". In "100%.txt" no two hex digits follow the percent sign, so it has to stay as it
  // is.
  const RowCase cases[] = {
      {"<a href=\"a&amp;b%2Bc.txt\">a&amp;b+c.txt</a> 05-Jan-2023 10:00 10", "file a&b+c.txt|2023-01-05|10|~"},
      {"<a href=\"100%.txt\">100%.txt</a> 05-Jan-2023 10:00 10", "file 100%.txt|2023-01-05|10|~"},
      // A query or an absolute href under the page's own path: the link text names it.
      {"<a href=\"get.cgi?f=x.zip\">x.zip</a> 05-Jan-2023 10:00 10", "file x.zip|2023-01-05|10|~"},
      {"<a href=\"/pub/abs.txt\">abs.txt</a> 05-Jan-2023 10:00 10", "file abs.txt|2023-01-05|10|~"},
      {"<a href=\"/pub/Sub%20Dir/\">Sub Dir/</a> 05-Jan-2023 10:00 -", "subdir /pub/Sub Dir"},
      // Apache's links on the icon too: one entry.
      {"<a href=\"x.zip\"><img src=\"/icons/c.gif\" alt=\"[   ]\"></a> "
       "<a href=\"x.zip\">x.zip</a> 05-Jan-2023 10:00 1K",
       "file x.zip|2023-01-05|1024|~"},
      // Without a date column the page says nothing of dates.
      {"<a href=\"nodate.txt\">nodate.txt</a>", "file nodate.txt|~|-|~"},
      {"<a href=\"../\">../</a>", ""},
      {"<a href=\"?C=S;O=A\">Size</a>", ""},
  };
  for (const auto& c : cases) {
    const test::ListingRecord record = read(std::string("<h1>Index of /pub</h1>\n") + c.row + "\n");
    // The heading and the row make two. Rows that hand on nothing, such as the parent link and the
    // sorting link, must still fit: they are known and passed over, not refused.
    EXPECT_EQ(record.fittingLines, 2) << c.row;
    // An empty expected string starts with its terminating NUL, so the test is false and only the
    // heading's event remains.
    const Events expected = c.expected[0] ? Events{"dir /pub", c.expected} : Events{"dir /pub"};
    EXPECT_EQ(record.events, expected) << c.row;
  }
}

TEST(HtmlDirectoryReader, ReadsDateAndSizeForms) {
  // Each date order must come out as year-month-day, and the two-digit year 98 as 1998. 3G is 3 *
  // 1073741824 = 3221225472, more than a signed 32-bit integer holds, and the last case needs 64
  // bits as well. 31-Feb gives "-" and not "~", because the row does have a date column.
  const RowCase cases[] = {
      {"2023-01-05 10:00  1234", "2023-01-05|1234"},
      {"05-Jan-2023 10:00    12K", "2023-01-05|12288"},
      {"05-Jan-2023 10:00:12 1.2M", "2023-01-05|1258291"},
      {"2023-Jan-05 10:00:12 3G", "2023-01-05|3221225472"},
      {"05-Jan-98 10:00      1.5k", "1998-01-05|1536"},
      {"31-Feb-2023 10:00    -", "-|-"},
      {"05-Jan-2023 10:00    1000000000000000", "2023-01-05|1000000000000000"},
  };
  for (const auto& c : cases) {
    // There is no heading here, so the file is the only event; a row has to be readable without
    // one.
    const test::ListingRecord record = read(std::string("<a href=\"f.bin\">f.bin</a>   ") + c.row + "\n");
    EXPECT_EQ(record.events, Events{std::string("file f.bin|") + c.expected + "|~"}) << c.row;
  }
}

TEST(HtmlDirectoryReader, HeadingPathsAndSubdirectories) {
  // The root case guards the joining of paths: "/" and "s" must give "/s", not "//s". Without a
  // heading the subdirectory stays relative, "s", and the link to /elsewhere/t.txt yields no
  // event, as no page path is known that it could lie under.
  const struct {
    const char* page;
    Events expected;
  } cases[] = {
      // Title and heading say it twice: one directory.
      {"<title>Index of /pub/my%20files</title>\n<h1>Index of /pub/my%20files</h1>\n<a href=\"s/\">s/</a>\n",
       {"dir /pub/my files", "subdir /pub/my files/s"}},
      {"<title>Index of /</title>\n<a href=\"s/\">s/</a>\n", {"dir /", "subdir /s"}},
      // Without a heading the directory is the listing's own.
      {"<pre><a href=\"s/\">s/</a>\n<a href=\"/elsewhere/t.txt\">t.txt</a>\n", {"subdir s"}},
  };
  for (const auto& c : cases) EXPECT_EQ(read(c.page).events, c.expected) << c.page;
}

TEST(HtmlDirectoryReader, LeavesProseAndForeignLinksUnfit) {
  // A link alone does not make an entry: one inside a sentence, to another host, to an absolute
  // path or to a file further down is refused. The bare Apache server line is refused as well,
  // though the same words inside address tags fit on the full page above.
  const char* lines[] = {
      "This disc contains the Microsoft Windows Archive from CICA.",
      "Please read the files in this directory before you download anything.",
      "<p>Please read the files in this directory before you download anything.</p>",
      "<p>See <a href=\"x.zip\">x.zip</a> first.</p>",
      "Apache/2.4.41 (Ubuntu) Server at example.org Port 80",
      "<a href=\"http://www.example.org/\">Our home page</a>",
      "<a href=\"/icons/\">icons</a>",
      "<a href=\"sub/deeper.txt\">deeper.txt</a>",
      "-rw-r--r--    1 ftp      net           882 Nov 12  1997 00Index",
      "<center><b>Welcome to our archive!</b></center>",
  };
  for (const char* line : lines) {
    const test::ListingRecord record = read(std::string(line) + "\n");
    // Counts fitting lines directly, so a line that was recognized but gave no event would fail
    // here too.
    EXPECT_EQ(record.fittingLines, 0) << line;
    EXPECT_TRUE(record.events.empty()) << line;
  }
}

TEST(HtmlDirectoryReader, SurvivesBrokenMarkupAndLongLines) {
  std::string noise;
  // Since 53 and 255 share no factor, each run of 255 steps gives every byte value from 1 to 255
  // once. That includes line feeds, quotes and angle brackets, so the noise is cut into many short
  // lines of broken markup.
  for (int i = 0; i < 4000; ++i) noise += static_cast<char>(1 + (i * 53) % 255);  // no NUL: that is no text
  // A megabyte of one piece, then the tail: each piece opens what only the tail would close.
  const auto repeated = [](const std::string& piece, const std::string& tail = "") {
    // Stops at the first length of at least 1048576 bytes. The three bytes of "<a " are repeated
    // 349526 times, for instance.
    std::string line;
    while (line.size() < (1u << 20)) line += piece;
    // With the tail at the very end, a scan that looked ahead from every piece for its close would
    // cross most of the line each time, so the work would grow with the square of the length.
    return line + tail + "\n";
  };
  // Opens with an unclosed quote, single quotes, a tag inside a tag, a character reference beyond
  // Unicode's range and one for NUL. The well-formed row has to stay last, on its own line,
  // because the check below looks at the last event.
  const std::string text = noise + "\n<a href=\"x\n<a href='y'>y</a>\n<td><td\n<a href=\"&#xFFFFFFFF;&#0;%\">z\n" +
                           "<pre><a href=\"amp.txt\">" + repeated("&") + repeated("<a href=\"q\">") + repeated("<th") +
                           repeated("<td>") + repeated("<a ") + repeated("<th ", "></th>") +
                           repeated("<td ", "></td>") + repeated("<a href=\"u\" ", "></a>") + repeated("&amp", ";") +
                           "<a href=\"end.txt\">end.txt</a> 05-Jan-2023 10:00 1\n";
  const test::ListingRecord record = read(text);
  // Calling back() on an empty vector is undefined, so the test must stop here if nothing was
  // read.
  ASSERT_FALSE(record.events.empty());
  // Only the last event is pinned. What the broken lines yield is left open, but none of their
  // unclosed quotes, tags or links may swallow or alter this row.
  EXPECT_EQ(record.events.back(), "file end.txt|2023-01-05|1|~");
}

}  // namespace
}  // namespace foliot

namespace foliot {
namespace {

// Found by fuzzing: a percent-encoded byte of another code page made a name that was no UTF-8.
TEST(HtmlDirectoryReaderFuzzFindings, PercentEncodedBytesOfAnotherCodePageAreWindows1252) {
  // In UTF-8 the bytes E9 and EF each open a three-byte sequence, and neither is followed by the
  // bytes it needs here, so both must be read as Windows-1252. The nginx page's %C3%A9 is valid
  // UTF-8 and keeps its meaning.
  const auto record = test::readListingText(
      ListingFormat::HtmlDirectory,
      "<html><head><title>Index of /pub/caf%E9</title></head><body><pre>\n"
      "<a href=\"na%EFve.zip\">na&#239;ve.zip</a>  05-Jan-2023 10:00  1234\n</pre></body></html>\n");
  // E9 is U+00E9, in UTF-8 C3 A9; EF is U+00EF, in UTF-8 C3 AF. The conversion has to cover the
  // heading's path as well as the file name.
  EXPECT_EQ(record.events,
            (std::vector<std::string>{"dir /pub/caf\xC3\xA9", "file na\xC3\xAFve.zip|2023-01-05|1234|~"}));
}

}  // namespace
}  // namespace foliot
