/*
 * Reads one record a line by splitting it into eight raw fields, checking them all, and only then
 * telling the sink, so a refused line leaves no trace there. The directory is announced when it
 * differs from that of the record before, ahead of the file it holds. The path and the file entry
 * are members used again for each record.
 */
#include "core/listings/SimtelIdxReader.h"

#include "core/import/IndexDate.h"
#include "core/import/TextTrim.h"
#include "core/listings/ListingText.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace foliot {
namespace {

constexpr std::size_t kFieldCount = 8;
constexpr std::size_t kDateDigits = 6;

// The order is that of the columns, as the values index the array splitRecord fills.
enum Field : std::size_t { Volume, Directory, Name, Revision, Size, Bits, Date, Description };

// The text is a view into the line being read and is valid only as long as that line.
struct RawField {
  std::string_view text;  // between the quotes for a quoted field, doubled quotes still doubled
  bool quoted = false;
};

// One field from `at`; `at` ends after the field's closing quote or at its comma. false when a
// quoted field has no closing quote or anything but a comma follows it.
bool takeField(std::string_view line, std::size_t& at, RawField& field) {
  if (at < line.size() && line[at] == '"') {
    const std::size_t start = ++at;
    while (at < line.size()) {
      if (line[at] != '"') {
        ++at;
      } else if (at + 1 < line.size() && line[at + 1] == '"') {
        // A doubled quote belongs to the text, so both characters are passed and the field goes
        // on.
        at += 2;
      } else {
        break;
      }
    }
    if (at >= line.size()) return false;
    field = {line.substr(start, at - start), true};
    ++at;
    return at == line.size() || line[at] == ',';
  }
  const std::size_t start = at;
  while (at < line.size() && line[at] != ',') ++at;
  field = {line.substr(start, at - start), false};
  return true;
}

bool splitRecord(std::string_view line, std::array<RawField, kFieldCount>& fields) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    if (i > 0) {
      if (at >= line.size() || line[at] != ',') return false;
      ++at;
    }
    if (!takeField(line, at, fields[i])) return false;
  }
  // A ninth field or a trailing comma leaves characters over, and the record is refused.
  return at == line.size();
}

// Undoes the doubling that takeField left in place: a ""new"" tool becomes a "new" tool. Quotes
// inside a field come in pairs, so the one skipped is always a quote.
void unquote(std::string_view text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '"') ++i;  // the second of a doubled quote
  }
}

// "PD2:" and "<CPM.22RSX>" make "/PD2/CPM/22RSX".
bool directoryPath(std::string_view volume, std::string_view directory, std::string& path) {
  if (directory.size() < 2 || directory.front() != '<' || directory.back() != '>') return false;
  if (!volume.empty() && volume.back() == ':') volume.remove_suffix(1);
  directory = directory.substr(1, directory.size() - 2);
  path.clear();
  if (!volume.empty()) path.append("/").append(volume);
  if (!directory.empty()) {
    path += '/';
    for (const char c : directory) path += c == '.' ? '/' : c;
  }
  // An empty volume with "<>" names the root.
  if (path.empty()) path += '/';
  return true;
}

bool wellFormed(const std::array<RawField, kFieldCount>& fields) {
  for (const Field text : {Volume, Directory, Name, Description}) {
    if (!fields[text].quoted) return false;
  }
  for (const Field number : {Revision, Size, Bits, Date}) {
    if (fields[number].quoted || !listing::allDigits(fields[number].text)) return false;
  }
  // The size is tried here so that line() can rely on its having a value.
  return !trimBlanks(fields[Name].text).empty() && listing::byteCount(fields[Size].text).has_value();
}

// The date is written as a number, so a year below 10 loses its leading zero: 50209 is 050209.
std::optional<std::string> dateFromNumber(std::string_view digits) {
  // More than six digits cost the file its date, not the record its place: line() still hands the
  // file on.
  if (digits.size() > kDateDigits) return std::nullopt;
  char six[kDateDigits];
  const std::size_t zeros = kDateDigits - digits.size();
  for (std::size_t i = 0; i < kDateDigits; ++i) six[i] = i < zeros ? '0' : digits[i - zeros];
  // The buffer has no terminating zero, so its length goes with it.
  return isoDateFromYymmdd(std::string_view(six, kDateDigits));
}

}  // namespace

bool SimtelIdxReader::line(std::string_view line) {
  std::array<RawField, kFieldCount> fields;
  if (!splitRecord(trimBlanks(line), fields) || !wellFormed(fields)) return false;
  if (!directoryPath(fields[Volume].text, fields[Directory].text, path_)) return false;
  // Records of one directory in a row announce it once; coming back to it after another announces
  // it again.
  if (!directoryGiven_ || path_ != directory_) {
    directory_ = path_;
    directoryGiven_ = true;
    sink_.directory(directory_);
  }
  unquote(trimBlanks(fields[Name].text), file_.name);
  unquote(trimBlanks(fields[Description].text), file_.description);
  file_.size = listing::byteCount(fields[Size].text);
  file_.date = dateFromNumber(fields[Date].text);
  sink_.file(file_);
  return true;
}

}  // namespace foliot
