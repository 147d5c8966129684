/*
 * Reads ls -l style output, trying each line as an entry, then as a "total" line, then as a
 * directory heading. A heading sets the block path to which the names of later entries are joined.
 * Directories go to the sink as subdirectories, files with size and date, and links with their
 * target as description. Across lines the reader keeps the block path, the directory last given to
 * the sink, and the newest date that carried its year. A reference date has to be set before the
 * first line, since each date is settled when its entry is read.
 */
#include "core/listings/LsLrReader.h"

#include "core/import/TextTrim.h"
#include "core/listings/ListingDates.h"
#include "core/listings/ListingText.h"

#include <chrono>

namespace foliot {
namespace {

using CalendarDate = LsLrReader::CalendarDate;
using Entry = LsLrReader::Entry;

// Hands out the blank-separated fields of a line one by one; the rest of the line is the name.
class Fields {
 public:
  explicit Fields(std::string_view text) : text_(text) {}
  // Past the end of the line this returns an empty view, so callers can ask for a missing field
  // and test the result.
  std::string_view next() {
    skipBlanks();
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != ' ' && text_[pos_] != '\t') ++pos_;
    return text_.substr(start, pos_ - start);
  }
  std::string_view peek() const {
    // The copy moves on instead of this object, so the field is still there for next().
    Fields copy = *this;
    return copy.next();
  }
  std::string_view rest() {
    // Blanks inside the rest are kept, so "my file.txt" stays one name.
    skipBlanks();
    return trimBlanksRight(text_.substr(pos_));
  }

 private:
  void skipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }
  std::string_view text_;
  std::size_t pos_ = 0;
};

bool oneOf(char c, std::string_view allowed) { return allowed.find(c) != std::string_view::npos; }

// "drwxr-sr-x", "-rw-r--r--+", "lrwxrwxrwx@": the type, then read/write/execute for owner,
// group and others (set-id, sticky and locking letters in the execute places).
std::optional<char> permissionType(std::string_view perm) {
  if (perm.size() == 11 && oneOf(perm[10], "+.@")) perm.remove_suffix(1);
  if (perm.size() != 10 || !oneOf(perm[0], "-dlcbps")) return std::nullopt;
  for (std::size_t i = 1; i < 10; ++i) {
    const char c = perm[i];
    // 0, 1 and 2 stand for read, write and execute within each group of three. Position 9 is the
    // last execute place, the one where the sticky letters are allowed.
    const std::size_t place = (i - 1) % 3;
    const bool fits = place == 0   ? oneOf(c, "r-")
                      : place == 1 ? oneOf(c, "w-")
                      : i == 9     ? oneOf(c, "xtT-")
                                   : oneOf(c, "xsSlL-");
    if (!fits) return std::nullopt;
  }
  return perm[0];
}

bool isClock(std::string_view s) {  // "01:01", "1:01", "16:37:50"
  const std::size_t colon = s.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon > 2) return false;
  const std::string_view minutes = s.substr(colon + 1);
  if (minutes.size() == 2) return listing::allDigits(s.substr(0, colon)) && listing::allDigits(minutes);
  // For "16:37:50" the part after the first colon is "37:50"; its length is tested before its
  // third character and its seconds are looked at. Whatever follows the seconds, such as a
  // fraction, is accepted.
  return listing::allDigits(s.substr(0, colon)) && minutes.size() >= 5 && minutes[2] == ':' &&
         listing::allDigits(minutes.substr(0, 2)) && listing::allDigits(minutes.substr(3, 2));
}

bool isMonthName(std::string_view s) { return s.size() == 3 && monthFromName(s) != 0; }

bool isIsoDay(std::string_view s) {
  // Only the shape is checked: "2023-13-45" passes here and is turned down later by isoDate, which
  // leaves the entry without a date.
  return s.size() == 10 && s[4] == '-' && s[7] == '-' && listing::allDigits(s.substr(0, 4)) &&
         listing::allDigits(s.substr(5, 2)) && listing::allDigits(s.substr(8, 2));
}

// "Nov 12  1997", "Apr 22 01:01", BSD's "Apr 22 01:01:00 1994", GNU's "2023-01-05 10:00"
// (and its full form with seconds and a zone).
bool readDate(Fields& fields, Entry& entry) {
  const std::string_view first = fields.next();
  if (isIsoDay(first)) {
    entry.year = smallNumber(first.substr(0, 4));
    entry.month = *smallNumber(first.substr(5, 2));
    entry.day = *smallNumber(first.substr(8, 2));
    const std::string_view time = fields.next();
    if (!isClock(time)) return false;
    const std::string_view zone = fields.peek();
    // A zone is looked for only after a time with seconds. After "10:00" a word such as "+0100" is
    // left in place as the file's name.
    if (time.size() > 5 && zone.size() == 5 && oneOf(zone[0], "+-") && listing::allDigits(zone.substr(1)))
      fields.next();
    return true;
  }
  if (!isMonthName(first)) return false;
  entry.month = monthFromName(first);
  const std::string_view day = fields.next();
  if (day.size() > 2 || !listing::allDigits(day)) return false;
  entry.day = *smallNumber(day);
  // The limit is 31 for every month; "Feb 30" still makes an entry, but one without a date.
  if (entry.day < 1 || entry.day > 31) return false;
  const std::string_view timeOrYear = fields.next();
  if (timeOrYear.size() == 4 && listing::allDigits(timeOrYear)) {
    entry.year = smallNumber(timeOrYear);
    return true;
  }
  if (!isClock(timeOrYear)) return false;
  const std::string_view year = fields.peek();
  // The same caution as with the zone: "01:01:00 1994" carries a year, while after "01:01" the
  // word "1994" is a file name.
  if (timeOrYear.size() > 5 && year.size() == 4 && listing::allDigits(year)) entry.year = smallNumber(fields.next());
  return true;
}

bool startsDate(std::string_view s) { return isMonthName(s) || isIsoDay(s); }

enum class EntryKind { NoEntry, OtherType, Listed };

EntryKind parseEntry(std::string_view line, Entry& entry) {
  Fields fields(line);
  const std::optional<char> type = permissionType(fields.next());
  const std::string_view links = fields.next();
  // A link count must follow the permissions.
  if (!type || links.size() > 9 || !listing::allDigits(links)) return EntryKind::NoEntry;
  entry.type = *type;
  // Devices, pipes and sockets have no size (a device shows "1, 3"): they lie outside the catalogue.
  if (oneOf(*type, "cbps")) return fields.next().empty() ? EntryKind::NoEntry : EntryKind::OtherType;
  if (fields.next().empty()) return EntryKind::NoEntry;  // the owner
  std::string_view size = fields.next();
  // Some listings leave out the group. In "root 512 Apr 22" the number stands right before a date
  // and is the size; in "root 20 512 Apr 22" the 20 is followed by 512, so it is passed over as
  // the group.
  if (!(listing::allDigits(size) && startsDate(fields.peek()))) size = fields.next();  // that was the group
  const std::optional<std::int64_t> bytes = listing::byteCount(size);
  if (!bytes || !readDate(fields, entry)) return EntryKind::NoEntry;
  entry.size = *bytes;
  entry.name = fields.rest();
  return entry.name.empty() ? EntryKind::NoEntry : EntryKind::Listed;
}

// A path as the catalogue writes it: no "./" in front, no '/' at the end, "." is "".
std::string_view cleanPath(std::string_view path) {
  // Slashes after the "./" go as well, so ".//pub" becomes "pub" and not the rooted "/pub". At the
  // end of a path slashes are dropped too, except for a lone "/".
  while (path.substr(0, 2) == "./") {
    path.remove_prefix(2);
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  }
  if (path == ".") return {};
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path;
}

std::string joinPath(std::string_view base, std::string_view name) {
  // A name that starts with "/" replaces the base instead of being added to it. With an empty base
  // the result stays relative.
  if (base.empty() || (!name.empty() && name.front() == '/')) return std::string(name);
  if (name.empty()) return std::string(base);
  std::string joined(base);
  if (joined.back() != '/') joined += '/';
  joined += name;
  return joined;
}

long daysFromCivil(int year, int month, int day) {  // days since 1970-01-01, proleptic Gregorian
  // Years are counted from March, which puts the leap day at the end of the year and keeps it out
  // of the month arithmetic.
  const int y = year - (month <= 2 ? 1 : 0);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yearOfEra = y - era * 400;
  // March 1 gives 0 and January 1 gives 306.
  const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // 400 years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01, so the
  // latter comes out as 0.
  return static_cast<long>(era) * 146097L + dayOfEra - 719468L;
}

CalendarDate civilFromDays(long days) {
  days += 719468L;
  // The correction makes the division round down for days before the shifted epoch too.
  const long era = (days >= 0 ? days : days - 146096L) / 146097L;
  const long dayOfEra = days - era * 146097L;
  const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long monthIndex = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  // January and February belong to the March-based year before, so one is added back: day 0 gives
  // year 1969 plus 1.
  const int year = static_cast<int>(yearOfEra + era * 400) + (month <= 2 ? 1 : 0);
  return {year, month, day};
}

std::optional<CalendarDate> parseIsoDate(std::string_view iso) {
  if (!isIsoDay(iso)) return std::nullopt;
  return CalendarDate{*smallNumber(iso.substr(0, 4)), *smallNumber(iso.substr(5, 2)), *smallNumber(iso.substr(8, 2))};
}

bool isAfter(const CalendarDate& a, const CalendarDate& b) {
  if (a.year != b.year) return a.year > b.year;
  if (a.month != b.month) return a.month > b.month;
  return a.day > b.day;
}

}  // namespace

// Text that is not of the form YYYY-MM-DD, the empty string included, clears the reference.
void LsLrReader::setReferenceDate(const std::string& iso) { reference_ = parseIsoDate(iso); }

bool LsLrReader::line(std::string_view line) {
  Entry entry;
  switch (parseEntry(line, entry)) {
    case EntryKind::Listed: take(entry); return true;
    // Devices, pipes and sockets count as fitting lines, though nothing about them reaches the
    // sink.
    case EntryKind::OtherType: return true;
    case EntryKind::NoEntry: break;
  }
  Fields fields(line);
  if (fields.next() == "total") {
    std::string_view blocks = fields.next();
    if (!blocks.empty() && oneOf(blocks.back(), "KMGT")) blocks.remove_suffix(1);  // ls -lh: "total 1.2M"
    const std::size_t point = blocks.find('.');
    const bool number = listing::allDigits(blocks.substr(0, point)) &&
                        (point == std::string_view::npos || listing::allDigits(blocks.substr(point + 1)));
    // A further word makes it prose: "total 12 files" is not taken as a total line.
    if (number && fields.next().empty()) return true;
  }
  return blockHeader(trimBlanksRight(line));
}

// "./pub/x:", "/pub/x:", "pub/x:" or ".:" on a line of its own. A path with blanks must start
// as ls -R writes its paths ("./" or "/"), so that a sentence ending in ':' stays prose.
bool LsLrReader::blockHeader(std::string_view line) {
  // At least two characters are required, so raw below is never empty and its front() can be read.
  if (line.size() < 2 || line.back() != ':' || line.front() == ' ') return false;
  const std::string_view raw = line.substr(0, line.size() - 1);
  if (raw.find('\t') != std::string_view::npos) return false;
  const bool rooted = raw.substr(0, 2) == "./" || raw.front() == '/' || raw == ".";
  if (!rooted && raw.find(' ') != std::string_view::npos) return false;
  blockPath_ = std::string(cleanPath(raw));
  // The sink hears of the directory even when the block turns out to be empty. Noting it as the
  // sink's directory spares placeFile a second call.
  sink_.directory(blockPath_);
  sinkDirectory_ = blockPath_;
  return true;
}

void LsLrReader::take(const Entry& entry) {
  std::string_view name = entry.name;
  std::string_view linkTarget;
  bool hasTarget = false;
  if (entry.type == 'l') {
    // Only a link's name is split at the arrow; a plain file with " -> " in its name keeps it
    // whole.
    if (const std::size_t arrow = name.find(" -> "); arrow != std::string_view::npos) {
      linkTarget = name.substr(arrow + 4);
      name = trimBlanksRight(name.substr(0, arrow));
      hasTarget = true;
    }
  }
  // Tested before cleaning, because "./a.txt" loses its slash there and would then look like a
  // plain name.
  const bool namedWithPath = name.find('/') != std::string_view::npos;
  name = cleanPath(name);
  std::string directory = blockPath_;
  if (const std::size_t slash = name.rfind('/'); slash != std::string_view::npos && name.size() > 1) {
    // In a block "/ftp", "pub/x/a.zip" gives the directory "/ftp/pub/x" and the name "a.zip". For
    // "/README" the slash itself is kept as the directory.
    directory = joinPath(blockPath_, cleanPath(name.substr(0, slash == 0 ? 1 : slash)));
    name.remove_prefix(slash + 1);
  }
  // Worked out before the returns below, so the dates of directories and of "." and ".." also
  // count towards the newest date.
  std::optional<std::string> date = entryDate(entry);
  if (name.empty() || name == "." || name == "..") return;
  if (entry.type == 'd') {
    sink_.subdirectory(joinPath(directory, name));
    return;
  }
  // Reached only for files and links: a directory entry does not change where the sink places
  // files.
  placeFile(directory, namedWithPath);
  FileLine file;
  file.name = std::string(name);
  file.date = std::move(date);
  file.size = entry.size;
  file.listsDescription = hasTarget;
  if (hasTarget) file.description = "-> " + std::string(linkTarget);
  sink_.file(file);
}

// A FILE_LIST names each file by its path: its directory goes to the sink when it changes, and
// the block's own directory again when a plain name follows.
void LsLrReader::placeFile(const std::string& directory, bool namedWithPath) {
  // As long as the sink has been given no directory, plain files lie in "" by its own rule and
  // need no call.
  if (sinkDirectory_ == directory || (!sinkDirectory_ && !namedWithPath && directory.empty())) return;
  sink_.directory(directory);
  sinkDirectory_ = directory;
}

std::optional<std::string> LsLrReader::entryDate(const Entry& entry) {
  if (entry.year) {
    std::optional<std::string> iso = isoDate(*entry.year, entry.month, entry.day);
    const CalendarDate date{*entry.year, entry.month, entry.day};
    // Only a real date from 1900 to 2099 can become the newest. Its two forms, numbers for
    // comparing and text for handing out, must change together.
    if (iso && (!newestDate_ || isAfter(date, *newestDate_))) {
      newestDate_ = date;
      newest_ = iso;
    }
    return iso;
  }
  // A date without its year is within the twelve months up to the base (a day's grace for
  // clocks a little ahead).
  const CalendarDate base = yearlessBase();
  const long baseDay = daysFromCivil(base.year, base.month, base.day);
  // With a base of 2024-01-10, "Jan 11" stays in 2024 thanks to the day's grace, while "Dec 25"
  // would lie ahead and becomes 2023-12-25.
  const bool afterBase = daysFromCivil(base.year, entry.month, entry.day) > baseDay + 1;
  return isoDate(afterBase ? base.year - 1 : base.year, entry.month, entry.day);
}

LsLrReader::CalendarDate LsLrReader::yearlessBase() {
  // A set reference holds for the whole file. Without one the base moves forward as newer dated
  // entries are read, so the order of the entries matters.
  if (reference_) return *reference_;
  if (newestDate_) return *newestDate_;
  if (!today_) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // Today is the UTC day, kept after the first use so that one reader does not change its base
    // at midnight.
    today_ = civilFromDays(static_cast<long>(std::chrono::duration_cast<std::chrono::hours>(now).count() / 24));
  }
  return *today_;
}

}  // namespace foliot
