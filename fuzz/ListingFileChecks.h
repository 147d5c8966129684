#pragma once
// The listing import's steps that work on a whole file, on arbitrary bytes: recognising a
// listing's format from its content, and reading a recognised listing into an import's
// receiver. Also where a mirror's layout puts a folder.
//
// Rules: a recognised format is one of the readers', and more than half of the file's non-blank
// lines fit it; recognition is repeatable; reading the listing into an import hands on exactly
// the files the scan counted, skips exactly the lines the scan did not fit, enters every file's
// directory before the file, names only catalogue paths (the top alone for a listing of one
// folder) and ends where it began. A mirror's site is a host name, one of the folder's own
// levels, and its path a catalogue path.

#include "core/import/ImportReceiver.h"
#include "core/listings/ListingImport.h"
#include "core/listings/ListingRecognition.h"
#include "core/listings/MirrorLayout.h"
#include "core/listings/Readers.h"
#include "core/ports/ImportProgress.h"
#include "fuzz/FuzzSupport.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace foliot::fuzz {

// A catalogue path: one leading "/", no empty, "." or ".." level, no "/" at the end.
inline void requireCataloguePath(const std::string& path, const char* rule) {
  const bool sound = path.starts_with('/') && (path == "/" || !path.ends_with('/')) &&
                     path.find("//") == std::string::npos && path.find("/./") == std::string::npos &&
                     !path.ends_with("/.") && path.find("/../") == std::string::npos && !path.ends_with("/..");
  require(sound, rule, path);
}

// The input as a file in memory, written afresh for each input.
class MemoryFile {
 public:
  MemoryFile() : fd_(memfd_create("listing.txt", MFD_CLOEXEC)) {
    require(fd_ >= 0, "an input file can be made in memory");
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  void write(const std::uint8_t* data, std::size_t size) {
    require(ftruncate(fd_, 0) == 0, "the input file can be emptied");
    for (std::size_t done = 0; done < size;) {
      const ssize_t written = pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
      require(written > 0, "the input file can be written");
      done += static_cast<std::size_t>(written);
    }
  }
  const std::string& path() const { return path_; }

 private:
  int fd_;
  std::string path_;
};

class ListingIntoImport : public ImportReceiver, public ImportProgress {
 public:
  explicit ListingIntoImport(bool oneFolder) : oneFolder_(oneFolder) {}
  void addSite(const std::string&, const std::string&) override { fail("a listing names no site of its own"); }
  bool addDirectoryPath(const std::string&, const std::string&, const std::string&) override {
    fail("a listing enters its directories as listed ones");
  }
  bool addListedDirectory(const std::string& path, const std::optional<std::string>& title,
                          const std::string& lastUpdated) override {
    requireCataloguePath(path, "a listing's directory is a catalogue path");
    if (oneFolder_) require(path == "/top", "a listing of one folder enters only the top", path);
    require(!title, "a listing's directory keeps its description");
    require(lastUpdated == "stamp", "a listing's directory gets the listing's stamp", lastUpdated);
    if (first.empty()) first = path;
    last = path;
    return true;
  }
  void addDirectoryOnly(const std::string& path) override {
    require(!oneFolder_, "a listing of one folder adds no other directory", path);
    requireCataloguePath(path, "a listed entry's directory is a catalogue path");
  }
  void addFile(const FileLine& file) override {
    require(!first.empty(), "a file comes after its directory");
    require(!file.name.empty(), "a file handed on has a name");
    ++files;
  }
  void setStatus(const std::string& text) override {
    require(text.starts_with(' '), "a status text begins with a blank", text);
  }
  void setCounter(ImportCounter, std::int64_t) override {}
  void showWindow() override {}
  void yieldToWindowSystem() override {}

  std::string first, last;
  std::int64_t files = 0;

 private:
  bool oneFolder_;
};

inline void checkListingFile(const std::string& path) {
  const auto scan = recogniseListing(path, "1995-06-30");
  if (!scan) return;
  require(std::find(kReaderFormats.begin(), kReaderFormats.end(), scan->format) != kReaderFormats.end(),
          "a recognised format has a reader");
  require(scan->fittingLines <= scan->nonBlankLines && scan->fittingLines * 2 > scan->nonBlankLines,
          "more than half of a recognised listing's lines fit its format");
  require(scan->files >= 0 && scan->preview.size() <= kPreviewRows &&
              scan->preview.size() <= static_cast<std::size_t>(scan->files),
          "a scan previews at most its first files");
  const auto again = recogniseListing(path, "1995-06-30");
  require(again && again->format == scan->format && again->files == scan->files &&
              again->fittingLines == scan->fittingLines && again->nonBlankLines == scan->nonBlankLines,
          "recognition is repeatable");

  ListingPlace place;
  place.top = "/top";
  place.singleFolder = scan->describesOneFolder();
  place.lastUpdated = "stamp";
  ListingIntoImport receiver(place.singleFolder);
  ImportFlags flags;
  const ListingRead read = readListingInto(path, *scan, place, receiver, receiver, flags);
  require(read.result.outcome == ImportOutcome::Completed && flags.abort == 0,
          "a recognised listing reads into an import to its end");
  require(receiver.files == scan->files, "reading a listing hands on the files its scan counted");
  require(read.skippedLines == scan->skippedLines(), "reading a listing skips the lines its scan did not fit");
  require(receiver.last == receiver.first, "the import of a listing ends in the directory it began in");
}

inline void checkMirrorPlace(const std::string& level) {
  const std::string folder = "/mirror/" + level;
  const auto place = mirrorPlace(folder);
  if (!place) return;
  require(isHostName(place->host), "a mirror's site is a host name", place->host);
  require(folder.find("/" + place->host) != std::string::npos, "a mirror's site is a level of its folder", place->host);
  requireCataloguePath(place->path, "a mirror folder's directory is a catalogue path");
}

}  // namespace foliot::fuzz
