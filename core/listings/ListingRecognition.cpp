/*
 * Finds a listing's format by letting the readers compete on a sample, then reads the whole file
 * with the winner to gather counts, title and preview. The sample runs into a sink that discards
 * everything, since only the number of fitting lines matters there. The full scan runs into a sink
 * that fills a ListingScan and must be finished before the directory count is valid. Each pass
 * opens the file afresh with new readers, so no state passes from one to the next.
 */
#include "core/listings/ListingRecognition.h"

#include "core/import/LineReader.h"
#include "core/listings/ListingLines.h"
#include "core/listings/Readers.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace foliot {
namespace {

// Enough lines to tell the formats apart, few enough to cost nothing beside an import.
constexpr std::int64_t kSampleLines = 2000;
constexpr std::int64_t kStarHeaderLines = 5;

class NoSink : public ListingSink {
 public:
  void title(const std::string&) override {}
  void directory(const std::string&) override {}
  void subdirectory(const std::string&) override {}
  void file(const FileLine&) override {}
};

class ScanSink : public ListingSink {
 public:
  explicit ScanSink(ListingScan& scan) : scan_(scan) {}
  void title(const std::string& text) override {
    // The first title that is not empty wins; later ones are ignored.
    if (!scan_.title && !text.empty()) scan_.title = text;
  }
  void directory(const std::string& path) override {
    current_ = path;
    placed_ = true;
    named(path);
  }
  void subdirectory(const std::string& path) override { named(path); }
  void file(const FileLine& file) override {
    // Files before any directory lie in the listing's own folder, which is a directory too.
    if (!placed_) {
      placed_ = true;
      // current_ is still empty here, so this counts the listing's own folder. A later
      // directory("") adds nothing, because the set keeps each path once.
      paths_.insert(current_);
    }
    ++scan_.files;
    if (scan_.preview.size() < kPreviewRows) scan_.preview.push_back({current_, file});
  }
  void finish() { scan_.directories = static_cast<std::int64_t>(paths_.size()); }

 private:
  void named(const std::string& path) {
    if (!path.empty()) scan_.namesDirectories = true;
    paths_.insert(path);
  }
  ListingScan& scan_;
  std::string current_;
  bool placed_ = false;  // the directory of the files handed on is counted
  std::unordered_set<std::string> paths_;
};

std::optional<ListingFormat> likeliestFormat(const std::string& path) {
  ListingLines lines;
  if (!lines.open(path)) return std::nullopt;
  NoSink sink;
  std::vector<std::unique_ptr<ListingReader>> readers;
  for (const ListingFormat format : kReaderFormats) readers.push_back(makeListingReader(format, sink));
  // fits, readers and kReaderFormats share one order, so the index of the best count also picks
  // the format.
  std::vector<std::int64_t> fits(readers.size(), 0);
  std::int64_t nonBlank = 0;
  std::string line;
  // Blank lines are fed to the readers too, but they neither use up the sample nor count as
  // fitting.
  while (nonBlank < kSampleLines && lines.next(line)) {
    const bool blank = isBlankLine(line);
    nonBlank += !blank;
    for (std::size_t r = 0; r < readers.size(); ++r) {
      const bool fit = readers[r]->line(line);
      if (!blank) fits[r] += fit;
    }
  }
  if (lines.failed() || nonBlank == 0) return std::nullopt;
  // The first of the best: kReaderFormats lists the stricter formats first.
  const auto best = std::max_element(fits.begin(), fits.end());
  // More than half must fit: 5 lines of 10 are refused, 6 of 10 are enough.
  if (*best * 2 <= nonBlank) return std::nullopt;
  return kReaderFormats[static_cast<std::size_t>(best - fits.begin())];
}

std::vector<PreviewRow> firstRows(const std::string& path, ListingFormat format, const std::string& referenceDate) {
  ListingLines lines;
  if (!lines.open(path)) return {};
  ListingScan scan;
  ScanSink sink(scan);
  const auto reader = makeListingReader(format, sink);
  reader->setReferenceDate(referenceDate);
  std::string line;
  while (scan.preview.size() < kPreviewRows && lines.next(line)) reader->line(line);
  // Fewer rows than wanted means the lines ran out, so an entry the reader still holds may
  // complete the preview.
  if (scan.preview.size() < kPreviewRows) reader->finish();
  return scan.preview;
}

}  // namespace

bool startsLikeStarIndex(const std::string& path) {
  LineReader reader;
  if (!reader.open(path)) return false;
  std::string line;
  while (reader.lineCount() < kStarHeaderLines && reader.next(line) == LineReader::Result::Line) {
    if (line.starts_with("**")) return true;
  }
  return false;
}

std::optional<ListingScan> scanListing(const std::string& path, ListingFormat format, const std::string& fallbackDate,
                                       const ScanProgress& progress) {
  ListingLines lines;
  if (!lines.open(path)) return std::nullopt;
  ListingScan scan;
  scan.format = format;
  ScanSink sink(scan);
  const auto reader = makeListingReader(format, sink);
  if (!reader) return std::nullopt;
  if (!fallbackDate.empty()) reader->setReferenceDate(fallbackDate);
  std::string line;
  while (lines.next(line)) {
    const bool blank = isBlankLine(line);
    const bool fit = reader->line(line);
    if (!blank) {
      ++scan.nonBlankLines;
      scan.fittingLines += fit;
    }
    if (progress.betweenLines) progress.betweenLines();
  }
  if (lines.failed()) return std::nullopt;
  reader->finish();
  sink.finish();
  scan.referenceDate = reader->newestDate();
  // The import later gives this same date to its own reader, so dates without a year come out
  // there as they do in the preview.
  if (!scan.referenceDate && !fallbackDate.empty()) scan.referenceDate = fallbackDate;
  // Dates without a year are known only now: the first rows are read again to show them as
  // they will be stored.
  if (scan.referenceDate && *scan.referenceDate != fallbackDate) {
    // With a file day of 2023-05-02, "Apr 22" was first read as 2023-04-22; a newest dated entry
    // of 1997-11-12 turns it into 1997-04-22.
    scan.preview = firstRows(path, format, *scan.referenceDate);
  }
  return scan;
}

std::optional<ListingScan> recogniseListing(const std::string& path, const std::string& fallbackDate,
                                            const ScanProgress& progress) {
  const auto format = likeliestFormat(path);
  if (!format) return std::nullopt;
  // Called before the full read, so a file may be announced as recognised and still yield no scan.
  if (progress.recognised) progress.recognised();
  auto scan = scanListing(path, *format, fallbackDate, progress);
  // The sample's majority is not enough: 2000 fitting lines followed by 3000 lines of prose give
  // 4000 against 5000, and the file is refused.
  if (!scan || scan->fittingLines * 2 <= scan->nonBlankLines) return std::nullopt;
  return scan;
}

}  // namespace foliot
