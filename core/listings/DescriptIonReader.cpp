#include "core/listings/DescriptIonReader.h"

#include "core/import/TextTrim.h"

#include <cstddef>

namespace foliot {
namespace {

constexpr char kDataMarker = '\x04';

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A name without quotes: a full stop with something on either side, no character DOS forbids,
// no punctuation at its end, so that "etc." or "words," from a sentence is no name.
bool unquotedName(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return false;
  if (std::string_view(",:;.").find(name.back()) != std::string_view::npos) return false;
  bool letter = false;
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || std::string_view("\"*?<>|/\\:").find(c) != std::string_view::npos) {
      return false;
    }
    letter = letter || isLetter(c) || static_cast<unsigned char>(c) >= 0x80;
  }
  return letter;
}

// What follows the name: nothing, or one blank and the description. 4DOS writes a single
// blank; a name padded to a column belongs to another kind of list.
bool descriptionAfterName(std::string_view rest, std::string& description) {
  if (rest.empty()) {
    description.clear();
    return true;
  }
  if (rest.size() < 2 || rest[0] != ' ' || rest[1] == ' ' || rest[1] == '\t') return false;
  description.assign(rest.substr(1));
  return true;
}

}  // namespace

bool DescriptIonReader::line(std::string_view line) {
  line = trimBlanksRight(line.substr(0, line.find(kDataMarker)));
  if (line.empty() || line.front() == ' ' || line.front() == '\t') return false;
  std::string_view name;
  std::string_view rest;
  if (line.front() == '"') {
    const std::size_t close = line.find('"', 1);
    if (close == std::string_view::npos || close == 1) return false;
    name = trimBlanks(line.substr(1, close - 1));
    rest = line.substr(close + 1);
    if (name.empty()) return false;
  } else {
    const std::size_t end = line.find_first_of(" \t");
    name = line.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : line.substr(end);
    if (!unquotedName(name)) return false;
  }
  if (!descriptionAfterName(rest, file_.description)) return false;
  file_.name.assign(name);
  file_.listsDate = false;
  sink_.file(file_);
  return true;
}

}  // namespace foliot
