/*
 * Feeds a listing's lines to the reader of its format and passes what the reader reports on to the
 * import's receiver. The sink between them resolves listed paths against the top directory, or
 * puts every file into the top when a single folder is wanted. It enters a directory in the
 * receiver before handing on files for it. A directory the receiver refuses sets flags.abort,
 * which silences the sink and ends the loop after the current line.
 */
#include "core/listings/ListingImport.h"

#include "core/import/ImportReceiver.h"
#include "core/import/ImportTexts.h"
#include "core/listings/ListingLines.h"
#include "core/listings/ListingPaths.h"
#include "core/listings/Readers.h"
#include "core/ports/ImportProgress.h"

namespace foliot {
namespace {

class ReceivingSink : public ListingSink {
 public:
  ReceivingSink(const ListingPlace& place, ImportReceiver& receiver, ImportProgress& progress, ImportFlags& flags)
      : place_(place), receiver_(receiver), progress_(progress), flags_(flags) {}

  void title(const std::string&) override {}
  void directory(const std::string& path) override { enter(place_.singleFolder ? place_.top : resolve(path)); }
  void subdirectory(const std::string& path) override {
    if (place_.singleFolder || flags_.abort) return;
    receiver_.addDirectoryOnly(resolve(path));
  }
  // The import ends where the listing begins, as a star index's import ends in its directory.
  void returnToFirst() {
    if (entered_ && !flags_.abort) enter(first_);
  }
  void file(const FileLine& file) override {
    // Entering the top can itself set the abort flag, so the flag is tested after this and not
    // before.
    if (!entered_) enter(place_.top);
    if (flags_.abort) return;
    progress_.setStatus(std::string(texts::kFile) + file.name);
    receiver_.addFile(file);
  }

 private:
  std::string resolve(const std::string& path) const { return resolveListingPath(place_.top, path); }
  void enter(const std::string& path) {
    // A directory named twice in a row is entered once; returning to it after another one enters
    // it again.
    if (flags_.abort || (entered_ && path == current_)) return;
    if (!entered_) first_ = path;
    entered_ = true;
    current_ = path;
    if (!receiver_.addListedDirectory(path, std::nullopt, place_.lastUpdated)) {
      flags_.abort = 1;
      progress_.setStatus(std::string(texts::kAborting));
    }
  }

  // All four are borrowed and must outlive the sink.
  const ListingPlace& place_;
  ImportReceiver& receiver_;
  ImportProgress& progress_;
  ImportFlags& flags_;
  bool entered_ = false;
  std::string current_;
  std::string first_;
};

}  // namespace

ListingRead readListingInto(const std::string& path, const ListingScan& scan, const ListingPlace& place,
                            ImportReceiver& receiver, ImportProgress& progress, ImportFlags& flags) {
  ListingRead read;
  ListingLines lines;
  if (!lines.open(path)) {
    read.result = {ImportOutcome::CannotOpen, lines.error()};
    return read;
  }
  ReceivingSink sink(place, receiver, progress, flags);
  const auto reader = makeListingReader(scan.format, sink);
  // This must come before the first line, because a reader may settle dates without a year as it
  // reads them.
  if (scan.referenceDate) reader->setReferenceDate(*scan.referenceDate);
  std::string line;
  while (lines.next(line)) {
    const bool fit = reader->line(line);
    if (!fit && !isBlankLine(line)) ++read.skippedLines;
    progress.yieldToWindowSystem();
    if (flags.abort) {
      read.result = {ImportOutcome::Aborted, {}};
      return read;
    }
  }
  // next() returns false at the end and also on a file that is no text; failed() tells the two
  // apart. Entries read before the failure have already reached the receiver.
  if (lines.failed()) {
    read.result = {ImportOutcome::NotText, lines.error()};
    return read;
  }
  // finish() may hand on a last entry, so the return to the first directory follows it. Both can
  // set the abort flag, which is why it is tested once more.
  reader->finish();
  sink.returnToFirst();
  if (flags.abort) read.result = {ImportOutcome::Aborted, {}};
  return read;
}

std::string skippedLinesStatus(std::int64_t skipped) {
  return " " + std::to_string(skipped) + (skipped == 1 ? " line was" : " lines were") +
         " skipped: they are no entries of the listing.";
}

}  // namespace foliot
