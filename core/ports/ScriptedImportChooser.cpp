/*
 * Turns the script's text into a queue of path lists and hands them out from the front, one for
 * each time a choice is asked for.
 */
#include "core/ports/ScriptedImportChooser.h"

namespace foliot {
namespace {

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  // At equality too, so a separator at the very end gives a last empty part: "a;" splits into "a"
  // and "".
  while (at <= text.size()) {
    std::size_t end = text.find(separator, at);
    if (end == std::string::npos) end = text.size();
    parts.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

}  // namespace

std::vector<std::string> ScriptedImportChooser::choose() {
  ++asked_;
  if (answers_.empty()) return {};
  std::vector<std::string> answer = std::move(answers_.front());
  answers_.pop_front();
  return answer;
}

std::deque<std::vector<std::string>> ScriptedImportChooser::parseAnswers(const std::string& text) {
  std::deque<std::vector<std::string>> answers;
  if (text.empty()) return answers;
  for (const std::string& answer : split(text, ';')) {
    std::vector<std::string> paths;
    for (std::string& path : split(answer, '|')) {
      // Empty paths go but their answer stays: "a|b;;c" gives {a, b}, {} and {c}.
      if (!path.empty()) paths.push_back(std::move(path));
    }
    answers.push_back(std::move(paths));
  }
  return answers;
}

}  // namespace foliot
