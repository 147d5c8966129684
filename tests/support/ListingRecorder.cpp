/*
 * Runs a listing reader over a file and turns what it reports into plain strings and counts that a
 * test can compare. Lines go from the file to the reader, which calls the sink, and the sink
 * appends to the record in the order of the calls. Two helpers reduce a record, or a plain text
 * file, to a set of upper-case names, so the two can be compared without regard to order, case or
 * repeats.
 */
#include "tests/support/ListingRecorder.h"

#include "core/listings/ListingLines.h"
#include "core/listings/Readers.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace foliot::test {
namespace {

// Writes into the caller's record through a reference, so the record must outlive it. Paths also
// go into a set: one announced as a subdirectory and later opened as a directory counts once.
class RecordingSink : public ListingSink {
 public:
  explicit RecordingSink(ListingRecord& record) : record_(record) {}
  void title(const std::string& text) override { record_.events.push_back("title " + text); }
  void directory(const std::string& path) override {
    record_.events.push_back("dir " + path);
    paths_.insert(path);
  }
  void subdirectory(const std::string& path) override {
    record_.events.push_back("subdir " + path);
    paths_.insert(path);
  }
  void file(const FileLine& file) override {
    ++record_.files;
    // "~" means the listing has no such column, "-" that this line gives no value. A file of 120
    // bytes with neither column reads "file a.zip|~|120|~".
    const std::string date = !file.listsDate ? "~" : file.date ? *file.date : "-";
    const std::string size = file.size ? std::to_string(*file.size) : "-";
    const std::string description = file.listsDescription ? file.description : "~";
    record_.events.push_back("file " + file.name + "|" + date + "|" + size + "|" + description);
  }
  std::int64_t distinctPaths() const { return static_cast<std::int64_t>(paths_.size()); }

 private:
  ListingRecord& record_;
  std::set<std::string> paths_;
};

}  // namespace

ListingRecord readListing(ListingFormat format, const std::string& path, const std::string& referenceDate) {
  ListingRecord record;
  RecordingSink sink(record);
  auto reader = makeListingReader(format, sink);
  if (!reader) throw std::runtime_error("no reader for this format");
  if (!referenceDate.empty()) reader->setReferenceDate(referenceDate);
  ListingLines lines;
  if (!lines.open(path)) throw std::runtime_error(path + ": " + lines.error());
  std::string line;
  while (lines.next(line)) {
    const bool fits = reader->line(line);
    // Blank lines still reach the reader but stay out of both counts, so fittingLines can never
    // exceed nonBlankLines.
    if (!isBlankLine(line)) {
      ++record.nonBlankLines;
      record.fittingLines += fits;
    }
  }
  // Must come before the paths are counted, so that whatever the reader reports at the end is
  // included.
  reader->finish();
  record.directories = sink.distinctPaths();
  return record;
}

ListingRecord readListingText(ListingFormat format, const std::string& text, const std::string& referenceDate) {
  TempDir dir;
  writeFile(dir.file("listing"), text);
  return readListing(format, dir.file("listing"), referenceDate);
}

std::set<std::string> fileNamesUpperCase(const ListingRecord& record) {
  std::set<std::string> names;
  for (const std::string& event : record.events) {
    if (event.rfind("file ", 0) != 0) continue;
    // In "file a.zip|-" the bar is at 10, so 10 - 5 = 5 characters from position 5 give "a.zip".
    std::string name = event.substr(5, event.find('|') - 5);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    names.insert(name);
  }
  return names;
}

// Lines without a word are passed over, and a file that cannot be opened gives an empty set
// instead of an error.
std::set<std::string> firstWordsUpperCase(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::set<std::string> names;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string name;
    if (!(words >> name)) continue;
    // The unsigned char parameter matters: toupper is undefined for the negative values a plain
    // char can hold.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    names.insert(name);
  }
  return names;
}

}  // namespace foliot::test
