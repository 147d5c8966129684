/*
 * Reads a web server's directory page a line at a time and passes its path, subdirectories and
 * files to the sink, telling the caller whether each line fits such a page. A line first goes past
 * the style and script check, then serves in turn as a possible heading, a column heading row and
 * a row of links. What earlier lines taught is kept for later ones: the page's path resolves
 * absolute links and completes subdirectory paths, and the column order tells which table cell is
 * the date or size. The order of lines therefore matters, with the heading expected before the
 * entries. The helpers mostly work on views into the current line, and text is copied once it has
 * to be decoded.
 */
#include "core/listings/HtmlDirectoryReader.h"

#include "core/import/TextDecoding.h"
#include "core/import/TextTrim.h"
#include "core/listings/ListingDates.h"
#include "core/listings/ListingText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace foliot {
namespace {

using Column = HtmlDirectoryReader::Column;
constexpr std::size_t npos = std::string_view::npos;

using listing::lower;
using listing::startsWithNoCase;

bool equalsNoCase(std::string_view text, std::string_view lowerWord) {
  return text.size() == lowerWord.size() && startsWithNoCase(text, lowerWord);
}

// The needle must be in lower case and not empty, as its first character is read at once. Returns
// npos when nothing matches.
std::size_t findNoCase(std::string_view text, std::string_view lowerNeedle, std::size_t from = 0) {
  const char first = lowerNeedle[0];
  const bool letter = first >= 'a' && first <= 'z';
  for (std::size_t i = from; i + lowerNeedle.size() <= text.size(); ++i) {
    if (!letter) {  // a tag's '<': let find() skip to it
      i = text.find(first, i);
      // Checked again because find() may have jumped past the last place where the whole needle
      // still fits.
      if (i == npos || i + lowerNeedle.size() > text.size()) break;
    }
    if (lower(text[i]) == first && startsWithNoCase(text.substr(i), lowerNeedle)) return i;
  }
  return npos;
}

// Gives -1 for anything else, so the smaller of two results is negative when either character is
// no hex digit.
int hexValue(char c) {
  return (c >= '0' && c <= '9') ? c - '0' : (lower(c) >= 'a' && lower(c) <= 'f') ? lower(c) - 'a' + 10 : -1;
}

// The servers escape only these characters, the quote also by number. &nbsp; becomes a plain
// blank: in these pages it only pads empty cells.
std::string decodeEntities(std::string_view text) {
  static constexpr std::array<std::pair<std::string_view, char>, 10> kNamed{{{"amp", '&'},
                                                                             {"lt", '<'},
                                                                             {"gt", '>'},
                                                                             {"quot", '"'},
                                                                             {"apos", '\''},
                                                                             {"nbsp", ' '},
                                                                             {"#39", '\''},
                                                                             {"#039", '\''},
                                                                             {"#x27", '\''},
                                                                             {"#34", '"'}}};
  if (text.find('&') == npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An entity is short: look no further than ten characters for its ';'.
    const std::size_t near = text[i] == '&' ? text.substr(i + 1, 10).find(';') : npos;
    // With no ';' near, body is empty and matches no name, so a lone '&' is copied as it stands.
    const std::string_view body = near == npos ? std::string_view{} : text.substr(i + 1, near);
    const auto named = std::find_if(kNamed.begin(), kNamed.end(), [body](const auto& e) { return e.first == body; });
    out += named == kNamed.end() ? text[i] : named->second;
    // near counts from the character after the '&': for "&amp;" it is 3, so i moves by 4 onto the
    // ';' and the loop's own step passes it. Decoded output is not read again, so "&amp;lt;" gives
    // "&lt;" and not "<".
    if (named != kNamed.end()) i += near + 1;
  }
  return out;
}

// Works on bytes, not characters: "%E9" becomes the single byte 14 * 16 + 9 = 233, so the result
// need not be UTF-8 and callers convert it where they need that. A '%' without two hex digits
// after it is kept as it stands.
std::string percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool escape =
        text[i] == '%' && i + 2 < text.size() && std::min(hexValue(text[i + 1]), hexValue(text[i + 2])) >= 0;
    out += escape ? static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])) : text[i];
    if (escape) i += 2;
  }
  return out;
}

// The text of a piece of markup: tags left out, entities decoded, blanks trimmed.
std::string textOf(std::string_view markup) {
  std::string text;
  text.reserve(markup.size());
  for (std::size_t at = 0; at < markup.size();) {
    const std::size_t open = markup.find('<', at);
    text.append(markup.substr(at, open == npos ? open : open - at));
    const std::size_t close = open == npos ? npos : markup.find('>', open);
    // A tag that does not end on this line takes the rest of the markup with it; the text before
    // it is kept.
    if (close == npos) break;
    at = close + 1;
  }
  // Entities are decoded after the tags are gone, so an escaped "&lt;b&gt;" survives as the text
  // "<b>" instead of being removed as a tag.
  return std::string(trimBlanks(decodeEntities(text)));
}

// The end of the tag that starts at open: after its '>', quotes respected; npos when it does not end.
std::size_t tagEnd(std::string_view line, std::size_t open) {
  char quote = 0;
  for (std::size_t i = open + 1; i < line.size(); ++i) {
    const char c = line[i];
    if (quote == 0 && c == '>') return i + 1;
    // Only the kind of quote that opened a value closes it, so the apostrophe in title="it's"
    // changes nothing.
    if (c == '"' || c == '\'') quote = quote == 0 ? c : quote == c ? 0 : quote;
  }
  return npos;
}

// Returns the raw value as a view into the tag, entities still encoded. It is empty when the
// attribute is missing or its quote is not closed.
std::string_view attribute(std::string_view tag, std::string_view lowerName) {
  for (std::size_t at = findNoCase(tag, lowerName); at != npos; at = findNoCase(tag, lowerName, at + 1)) {
    // The name must follow a blank, or "data-href" would pass for "href".
    if (at == 0 || (tag[at - 1] != ' ' && tag[at - 1] != '\t')) continue;
    std::string_view value = trimBlanksLeft(tag.substr(at + lowerName.size()));
    if (value.empty() || value[0] != '=') continue;
    value = trimBlanksLeft(value.substr(1));
    if (!value.empty() && (value[0] == '"' || value[0] == '\'')) {
      const std::size_t close = value.find(value[0], 1);
      return close == npos ? std::string_view{} : value.substr(1, close - 1);
    }
    // An unquoted value runs to the next blank or '>'; with neither, both searches give npos and
    // the rest is taken.
    return value.substr(0, std::min(value.find(' '), value.find('>')));
  }
  return {};
}

// href and text are raw views into the line, good only as long as the line's own storage.
struct Anchor {
  std::size_t start = 0, end = 0;  // where "<a" stands; after its "</a>" (or the line's end)
  std::string_view href, text;
};

std::optional<Anchor> nextAnchor(std::string_view line, std::size_t from) {
  for (std::size_t at = findNoCase(line, "<a", from); at != npos; at = findNoCase(line, "<a", at + 2)) {
    // A blank must follow, which keeps "<address" from being taken for a link.
    if (at + 2 >= line.size() || (line[at + 2] != ' ' && line[at + 2] != '\t')) continue;
    const std::size_t open = tagEnd(line, at);
    // A tag that is not closed ends the search for this line.
    if (open == npos) return std::nullopt;
    // Without a closing tag the link's text runs to the end of the line, and so does the anchor,
    // which leaves no details after it.
    const std::size_t close = findNoCase(line, "</a", open);
    const std::size_t closeEnd = close == npos ? close : line.find('>', close);
    return Anchor{at, closeEnd == npos ? line.size() : closeEnd + 1, attribute(line.substr(at, open - at), "href"),
                  line.substr(open, close == npos ? close : close - open)};
  }
  return std::nullopt;
}

// Entry reaches the sink. Navigation yields nothing but still shows that the line belongs to the
// page; Other does neither.
enum class LinkKind { Entry, Navigation, Other };
struct Link {
  LinkKind kind = LinkKind::Other;
  std::string name;
  bool isDirectory = false;  // the href ends in '/'
};

// Apache and nginx shorten long link texts ("long-name..>"), so the href names the entry; the text
// only when the href is absolute (a page under our own path) or carries a query.
Link classify(const Anchor& anchor, const std::optional<std::string>& pagePath) {
  const std::string href = decodeEntities(anchor.href);
  const std::string text = textOf(anchor.text);
  if (href.empty() || href.find("://") != npos || href[0] == '#' || startsWithNoCase(href, "mailto:")) return {};
  // Hrefs that begin with '?' only reorder the same page, such as a column heading's sort link.
  if (equalsNoCase(text, "parent directory") || href[0] == '?' || href == "../" || href == "..")
    return {LinkKind::Navigation, {}, false};
  const std::size_t query = href.find('?');
  // Decoded after the query is cut off, so an encoded "%3F" stays part of the name instead of
  // starting a query.
  std::string path = percentDecode(std::string_view(href).substr(0, query));
  bool byText = query != npos;
  if (path[0] == '/') {
    const std::string base = !pagePath ? std::string() : *pagePath == "/" ? "/" : *pagePath + "/";
    // With the page at "/pub", the base is "/pub/": "/pub/a.zip" leaves "a.zip", while
    // "/other/a.zip" and "/pub/" itself are no entries. Before a heading has given the page's
    // path, absolute hrefs cannot be placed and are refused.
    if (base.empty() || path.size() <= base.size() || path.compare(0, base.size(), base) != 0) return {};
    path.erase(0, base.size());
    byText = true;
  }
  Link link;
  link.isDirectory = !path.empty() && path.back() == '/';
  if (link.isDirectory) path.pop_back();
  // The text was already decoded, so a "..&gt;" in the markup is seen here as "..>". Such a
  // shortened text would give a wrong name, so the href's name stands.
  const bool truncated = text.size() >= 3 && text.compare(text.size() - 3, 3, "..>") == 0;
  if (byText && !text.empty() && !truncated) {
    link.isDirectory = link.isDirectory || text.back() == '/';
    path = text.back() == '/' ? text.substr(0, text.size() - 1) : text;
  }
  link.name = std::string(trimBlanks(path));
  // A slash still inside the name means something deeper than this directory, for example
  // "sub/dir/" after its last slash is gone.
  if (link.name.empty() || link.name == "." || link.name.find('/') != npos) return {};
  link.kind = LinkKind::Entry;
  return link;
}

// "2023-01-05", "05-Jan-2023", Apache 1.x's "05-Jan-98", lighttpd's "2023-Jan-05". The outer
// optional says whether it is a date at all, the inner one whether that date is real.
std::optional<std::optional<std::string>> dayOf(std::string_view token) {
  const std::size_t first = token.find('-');
  const std::size_t second = first == npos ? first : token.find('-', first + 1);
  // Fewer than two hyphens: no date, so the outer optional is empty and the caller leaves the word
  // for the size or the description.
  if (second == npos) return std::nullopt;
  const std::string_view a = token.substr(0, first);
  const std::string_view b = token.substr(first + 1, second - first - 1);
  const std::string_view c = token.substr(second + 1);
  if (!listing::allDigits(a) || !listing::allDigits(c)) return std::nullopt;
  // A month in digits is taken only with the year first; "05-01-2023" is not read as a date, since
  // its day and month could be either way round.
  if (a.size() == 4 && b.size() == 2 && c.size() == 2 && listing::allDigits(b))
    return isoDate(*smallNumber(a), *smallNumber(b), *smallNumber(c));
  const int month = b.size() == 3 ? monthFromName(b) : 0;
  if (month == 0) return std::nullopt;
  if (a.size() == 4 && c.size() <= 2) return isoDate(*smallNumber(a), month, *smallNumber(c));
  if (a.size() <= 2 && c.size() == 4) return isoDate(*smallNumber(c), month, *smallNumber(a));
  // Two digits at the end are the year, which fullYear completes; the day stands first.
  if (a.size() <= 2 && c.size() == 2) return isoDate(fullYear(*smallNumber(c)), month, *smallNumber(a));
  return std::nullopt;
}

// "1234" is exact. "12K", "1.2M", "3G" are what the server rounded for show: they are stored
// multiplied out (1024 to the K), rounded to the byte, and are only as good as the page.
// The outer optional says whether it is a size column at all ("-" is one, without a size).
std::optional<std::optional<std::int64_t>> sizeOf(std::string_view token) {
  if (token == "-") return std::optional<std::int64_t>();
  // The place in "kmgt" is the power less one: k is 0, m is 1, g is 2, t is 3.
  const std::size_t power = token.empty() ? npos : std::string_view("kmgt").find(lower(token.back()));
  if (power != npos) token.remove_suffix(1);
  const std::size_t point = token.find('.');
  const std::string_view whole = token.substr(0, point);
  const std::string_view fraction = point == npos ? std::string_view{} : token.substr(point + 1);
  // Eighteen digits fit in 64 bits whatever they are. The six allowed with a suffix do too:
  // 999999T is about 1.1e18, below the limit of about 9.2e18. A number with a point but no suffix,
  // such as "1.5", is no size.
  const bool exact = power == npos && point == npos && whole.size() <= 18;
  const bool rounded =
      power != npos && whole.size() <= 6 && fraction.size() <= 3 && (point == npos || listing::allDigits(fraction));
  if (!listing::allDigits(whole) || !(exact || rounded)) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : whole) value = value * 10 + (c - '0');
  if (exact) return std::optional<std::int64_t>(value);
  // For "1.2M" the fraction is 2 / 10 = 0.2, and 1.2 * 1024 * 1024 = 1258291.2 is rounded to
  // 1258291.
  const double decimals = fraction.empty() ? 0.0 : *smallNumber(fraction) / std::pow(10.0, fraction.size());
  return std::optional<std::int64_t>(
      std::llround((static_cast<double>(value) + decimals) * std::pow(1024.0, power + 1)));
}

// Tests the shape only, not the range: "99:99" passes. That is enough to step over the time, which
// is not stored.
bool isClock(std::string_view s) {  // "10:00", "10:00:12"
  return (s.size() == 5 || s.size() == 8) && listing::allDigits(s.substr(0, 2)) && s[2] == ':' &&
         listing::allDigits(s.substr(3, 2)) && (s.size() == 5 || (s[5] == ':' && listing::allDigits(s.substr(6, 2))));
}

// Blank-separated words of a cell or of the text after a <pre> row's link.
class Words {
 public:
  explicit Words(std::string_view text) : text_(text) {}
  // Reads from a copy, so the word is still there for next(). Both return an empty view once the
  // text is used up.
  std::string_view peek() const { return Words(*this).next(); }
  std::string_view next() {
    text_ = trimBlanksLeft(text_);
    const std::string_view word = text_.substr(0, text_.find(' '));
    text_.remove_prefix(word.size());
    return word;
  }
  std::string_view rest() const { return trimBlanks(text_); }

 private:
  std::string_view text_;
};

// The cells of a table row after the name's cell, as text.
std::vector<std::string> cellsOf(std::string_view row) {
  std::vector<std::string> cells;
  // The row handed in starts after the name's link, so the first "<td" found is already the cell
  // after the name. Sixteen cells at most are read from a row.
  for (std::size_t at = findNoCase(row, "<td"); at != npos && cells.size() < 16;) {
    const std::size_t open = tagEnd(row, at);
    if (open == npos) break;
    const std::size_t next = findNoCase(row, "<td", open);
    // A cell ends at its own "</td" or, where that is left out, at the next "<td" or the end of
    // the row. The search stops at the next cell so as not to take that one's closing tag.
    const std::size_t close = findNoCase(row.substr(0, next), "</td", open);
    cells.push_back(textOf(row.substr(open, (close == npos ? next : close) - open)));
    at = next;
  }
  return cells;
}

Column columnNamed(std::string_view name) {
  if (equalsNoCase(name, "size")) return Column::Size;
  if (equalsNoCase(name, "description")) return Column::Description;
  // Searched for within the heading, so that "Last modified" counts as well; the other names must
  // match whole.
  if (findNoCase(name, "modified") != npos || equalsNoCase(name, "date")) return Column::Date;
  return Column::Other;
}

// The tags a directory page's own lines start with; a row's line may start with <a or <img too.
bool isPageTag(std::string_view line) {
  static constexpr std::array<std::string_view, 27> kTags{
      "!doctype", "?xml", "html", "head", "meta",    "link",  "title", "style",    "script",
      "body",     "h1",   "h2",   "h3",   "table",   "thead", "tbody", "tfoot",    "tr",
      "th",       "td",   "hr",   "pre",  "address", "div",   "col",   "colgroup", "caption"};
  if (line.empty() || line[0] != '<') return false;
  std::string_view tag = line.substr(1);
  if (!tag.empty() && tag[0] == '/') tag.remove_prefix(1);
  // The whole tag name is cut out and compared, so "<hr/>" gives "hr" and a longer tag is not
  // accepted for merely starting like a known one. Closing tags count as well, their slash having
  // been dropped.
  tag = tag.substr(0, std::min({tag.find(' '), tag.find('>'), tag.find('\t'), tag.find('/')}));
  return std::any_of(kTags.begin(), kTags.end(), [tag](std::string_view known) { return equalsNoCase(tag, known); });
}

}  // namespace

bool HtmlDirectoryReader::line(std::string_view line) {
  // Asked first, as lines of a script or style sheet may hold text that looks like tags or links.
  if (insideBlock(line)) return true;
  const std::string_view text = trimBlanks(line);
  const bool pageTag = isPageTag(text);
  if (!pageTag && !startsWithNoCase(text, "<a ") && !startsWithNoCase(text, "<img")) return false;
  // Heading and column names are taken before the rows, since rows() uses both and a page may put
  // them on the same line.
  pageHeading(text);
  headerRow(text);
  const bool linked = rows(text);
  // A line that opens with a link but has only foreign ones does not fit the page.
  return pageTag || linked;
}

// Style sheets and scripts in the page's head are the page's own; their lines fit.
bool HtmlDirectoryReader::insideBlock(std::string_view line) {
  if (!blockEnd_.empty()) {
    // The line with the closing tag still belongs to the block and is consumed whole; reading
    // resumes with the next one.
    if (findNoCase(line, blockEnd_) != npos) blockEnd_ = {};
    return true;
  }
  for (const auto& [open, close] :
       {std::pair<std::string_view, std::string_view>{"<style", "</style"}, {"<script", "</script"}}) {
    const std::size_t at = findNoCase(line, open);
    // A block that closes on the line where it opens needs no state, and the line goes on to the
    // ordinary checks.
    if (at != npos && findNoCase(line, close, at) == npos) {
      // The view points at a string literal, so it stays good after this call.
      blockEnd_ = close;
      return true;
    }
  }
  return false;
}

void HtmlDirectoryReader::pageHeading(std::string_view line) {
  // The first heading wins. Title and h1 often both name the path, and the sink should hear of the
  // directory once.
  if (pagePath_) return;
  for (const std::string_view tag : {"<title", "<h1", "<h2"}) {
    const std::size_t at = findNoCase(line, tag);
    const std::size_t open = at == npos ? at : tagEnd(line, at);
    if (open == npos) continue;
    const std::string_view heading = trimBlanks(line.substr(open, line.find('<', open) - open));
    if (!startsWithNoCase(heading, "index of ")) continue;
    // Nine is the length of "index of ". "Index of /pub/games/" gives "/pub/games" once the
    // closing slashes are dropped below, while "/" alone is kept.
    std::string path = percentDecode(decodeEntities(trimBlanks(heading.substr(9))));
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    toUtf8InPlace(path);
    pagePath_ = path;
    sink_.directory(path);
    return;
  }
}

void HtmlDirectoryReader::headerRow(std::string_view line) {
  std::vector<std::string> names;
  for (std::size_t at = findNoCase(line, "<th"); at != npos; at = findNoCase(line, "<th", at)) {
    if (at + 3 < line.size() && line[at + 3] != ' ' && line[at + 3] != '>' && line[at + 3] != '\t') {
      at += 3;  // <thead>
      continue;
    }
    const std::size_t open = tagEnd(line, at);
    const std::size_t close = open == npos ? open : findNoCase(line, "</th", open);
    // A heading cell must close on its own line to be counted; the names found before it are still
    // used.
    if (close == npos) break;
    names.push_back(textOf(line.substr(open, close - open)));
    at = close;
  }
  const auto name = std::find_if(names.begin(), names.end(), [](const auto& n) { return equalsNoCase(n, "name"); });
  // Without a "Name" heading the row says nothing about the order, and the columns known so far
  // stay in force.
  if (name == names.end()) return;
  columns_.clear();
  // Starts after "Name", so a column for icons before it is not counted and the first column lines
  // up with the first cell that cellsOf returns. Headings of icon, Name, Last modified, Size give
  // Date, Size.
  std::transform(name + 1, names.end(), std::back_inserter(columns_), [](const auto& n) { return columnNamed(n); });
}

// Every link of the line in turn: an entry's details are what stands up to the next link.
bool HtmlDirectoryReader::rows(std::string_view line) {
  bool linked = false;
  std::optional<Anchor> anchor = nextAnchor(line, 0);
  while (anchor) {
    std::optional<Anchor> following = nextAnchor(line, anchor->end);
    const Link link = classify(*anchor, pagePath_);
    // Set before the icon check, so the icon's own link also shows that the line fits.
    linked = linked || link.kind != LinkKind::Other;
    // With IconsAreLinks Apache links the icon to the entry too: the text link that follows counts.
    const bool iconLink = following && following->href == anchor->href;
    if (link.kind == LinkKind::Entry && !iconLink) {
      std::string_view details = line.substr(anchor->end, following ? following->start - anchor->end : npos);
      // Cut at the row's end, in case the line carries more after it.
      takeEntry(link.name, link.isDirectory, details.substr(0, findNoCase(details, "</tr")));
    }
    anchor = std::move(following);
  }
  return linked;
}

void HtmlDirectoryReader::takeEntry(const std::string& encodedName, bool isDirectory, std::string_view details) {
  // A percent-encoded name may spell bytes of another code page: they are read as Windows-1252.
  std::string name = encodedName;
  toUtf8InPlace(name);
  FileLine file;
  file.name = name;
  takeFileDetails(details, file);
  // Year-first dates sort by time when compared as text. Done before the directory branch, so that
  // the dates of subdirectories count too.
  if (file.date && (!newest_ || *file.date > *newest_)) newest_ = file.date;
  if (isDirectory) {
    const std::string base = pagePath_.value_or("");
    // The sink gets the full path: "/pub" and "games" give "/pub/games", and a base of "/" gets no
    // second slash. Without a heading the bare name is all there is.
    sink_.subdirectory(base.empty() ? name : base.back() == '/' ? base + name : base + "/" + name);
    return;
  }
  file.listsDescription = !file.description.empty();
  sink_.file(file);
}

void HtmlDirectoryReader::takeFileDetails(std::string_view details, FileLine& file) const {
  file.listsDate = false;
  const auto takeDate = [&file](Words& words) {
    const auto day = dayOf(words.peek());
    // The date is consumed only if it is one, and then the clock if one follows. Otherwise nothing
    // is taken, and the size is looked for at the same word.
    if (day && !words.next().empty() && isClock(words.peek())) words.next();
    if (day) file.date = *day;
    // A word shaped like a date but naming no real day still counts as a listed date, with
    // file.date left empty.
    file.listsDate = day.has_value();
  };
  if (findNoCase(details, "<td") != npos) {
    const std::vector<std::string> cells = cellsOf(details);
    // Cells and columns are paired by position; what either has beyond the other is ignored.
    for (std::size_t i = 0; i < cells.size() && i < columns_.size(); ++i) {
      Words words(cells[i]);
      if (columns_[i] == Column::Date) takeDate(words);
      const auto size = columns_[i] == Column::Size ? sizeOf(words.next()) : std::nullopt;
      if (size) file.size = *size;
      if (columns_[i] == Column::Description) file.description = cells[i];
    }
    return;
  }
  const std::string text = textOf(details);
  Words words(text);
  takeDate(words);
  // Only peeked at first, so that a description with no size before it keeps its first word.
  // "05-Jan-2023 10:00 1.2M Some text" gives the day, 1258291 bytes and "Some text"; a "-" is
  // consumed and leaves the size unset.
  if (const auto size = sizeOf(words.peek())) {
    words.next();
    file.size = *size;
  }
  file.description = std::string(words.rest());
}

}  // namespace foliot
