// Every listing reader on arbitrary text: each line of the input, finished and decoded as the
// import does it, goes to each reader in turn, and what the readers hand on is checked.
//
// Rules: names are not empty and hold no line feed; names, descriptions and paths are UTF-8; a
// date is a real calendar date YYYY-MM-DD; a size is not negative; a path resolved against a
// top directory is a catalogue path (one leading "/", no empty, "." or ".." level); reading is
// repeatable. The whole input also goes, as a file, through recognition and the reading into an
// import (ListingFileChecks.h), and its first lines, as folders, through the mirror layout.

#include "core/import/LineReader.h"
#include "core/import/TextDecoding.h"
#include "core/listings/ListingPaths.h"
#include "core/listings/Readers.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ListingFileChecks.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using foliot::fuzz::require;

// The years a listing may write.
bool isIsoDate(const std::string& s) { return foliot::fuzz::isIsoDate(s, 1900, 2099); }

void checkPath(const std::string& listed) {
  require(foliot::isValidUtf8(listed), "a path is UTF-8", listed);
  const std::string path = foliot::resolveListingPath("/top", listed);
  require(path.starts_with('/'), "a resolved path begins with /", path);
  require(path == "/" || !path.ends_with('/'), "a resolved path does not end with /", path);
  require(path.find("//") == std::string::npos, "a resolved path has no empty level", path);
  require(path.find("/./") == std::string::npos && !path.ends_with("/."), "a resolved path has no . level", path);
  require(path.find("/../") == std::string::npos && !path.ends_with("/.."), "a resolved path has no .. level", path);
}

class CheckingSink : public foliot::ListingSink {
 public:
  void title(const std::string& text) override {
    require(foliot::isValidUtf8(text), "a title is UTF-8", text);
    events.push_back("t" + text);
  }
  void directory(const std::string& path) override {
    checkPath(path);
    events.push_back("d" + path);
  }
  void subdirectory(const std::string& path) override {
    checkPath(path);
    events.push_back("s" + path);
  }
  void file(const foliot::FileLine& file) override {
    require(!file.name.empty(), "a file name is not empty");
    require(file.name.find('\n') == std::string::npos, "a file name holds no line feed", file.name);
    require(foliot::isValidUtf8(file.name), "a file name is UTF-8", file.name);
    require(foliot::isValidUtf8(file.description), "a description is UTF-8", file.description);
    if (file.date) require(isIsoDate(*file.date), "a date is a real calendar date, YYYY-MM-DD", *file.date);
    if (file.size) require(*file.size >= 0, "a size is not negative");
    events.push_back("f" + file.name + "|" + file.date.value_or("-") + "|" + file.description + "|" +
                     (file.size ? std::to_string(*file.size) : "-"));
  }
  std::vector<std::string> events;
};

std::vector<std::string> decodedLines(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i <= size; ++i) {
    if (i == size || data[i] == '\n') {
      if (i == size && line.empty()) break;
      foliot::finishLine(line);
      foliot::toUtf8InPlace(line);
      lines.push_back(std::move(line));
      line.clear();
    } else {
      line += static_cast<char>(data[i]);
    }
  }
  return lines;
}

std::vector<std::string> readAll(foliot::ListingFormat format, const std::vector<std::string>& lines) {
  CheckingSink sink;
  auto reader = foliot::makeListingReader(format, sink);
  require(reader != nullptr, "every reader format has a reader");
  reader->setReferenceDate("1995-06-30");
  for (const std::string& line : lines) reader->line(line);
  reader->finish();
  if (const auto newest = reader->newestDate()) require(isIsoDate(*newest), "the newest date is a real date", *newest);
  return sink.events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> lines = decodedLines(data, size);
  for (const foliot::ListingFormat format : foliot::kReaderFormats) {
    require(readAll(format, lines) == readAll(format, lines), "reading is repeatable");
  }
  static foliot::fuzz::MemoryFile file;
  file.write(data, size);
  foliot::fuzz::checkListingFile(file.path());
  for (std::size_t i = 0; i < lines.size() && i < 8; ++i) foliot::fuzz::checkMirrorPlace(lines[i]);
  return 0;
}
