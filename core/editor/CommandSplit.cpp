/*
 * Walks the command once, character by character, building one word at a time until an unquoted
 * blank, tab or newline ends it.
 */
#include "core/editor/CommandSplit.h"

namespace foliot {

std::optional<std::vector<std::string>> splitCommandLine(std::string_view command) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  for (std::size_t i = 0; i < command.size(); ++i) {
    const char c = command[i];
    if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
      continue;
    }
    // Set before the character is looked at, so that a pair of empty quotes still makes a word: ''
    // gives one empty argument.
    inWord = true;
    if (c == '\\') {
      if (++i == command.size()) return std::nullopt;
      word += command[i];
    } else if (c == '\'') {
      const std::size_t close = command.find('\'', i + 1);
      if (close == std::string_view::npos) return std::nullopt;
      word.append(command.substr(i + 1, close - i - 1));
      i = close;
    } else if (c == '"') {
      for (++i;; ++i) {
        if (i == command.size()) return std::nullopt;
        const char d = command[i];
        if (d == '"') break;
        // Before any other character the backslash itself is kept: "a\b" gives a\b, while "a\$b"
        // gives a$b.
        if (d == '\\' && i + 1 < command.size() &&
            std::string_view("\\\"$`").find(command[i + 1]) != std::string_view::npos) {
          word += command[++i];
        } else {
          word += d;
        }
      }
    } else {
      word += c;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

}  // namespace foliot
