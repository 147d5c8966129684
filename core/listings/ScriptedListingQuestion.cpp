/*
 * Answers listing questions from a queue filled in advance, and parses the text such a queue is
 * made from.
 */
#include "core/listings/ScriptedListingQuestion.h"

namespace foliot {

ListingAnswer ScriptedListingQuestion::ask(const ListingQuestionText& question) {
  // Recorded before the queue is checked, so a question that finds no answer is kept too.
  asked_.push_back(question);
  if (answers_.empty()) return {};
  ListingAnswer answer = answers_.front();
  answers_.pop_front();
  return answer;
}

std::deque<ListingAnswer> ScriptedListingQuestion::parseAnswers(const std::string& text) {
  std::deque<ListingAnswer> answers;
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t end = text.find(';', at);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(at, end - at);
    ListingAnswer answer;
    if (item.starts_with("import ")) {
      // The site is one word; the top directory is the rest.
      const std::size_t blank = item.find(' ', 7);
      answer.choice = ListingChoice::Import;
      // "import ftp.example.org /pub/win3" gives the site "ftp.example.org" and the top
      // "/pub/win3".
      answer.site = item.substr(7, blank == std::string::npos ? std::string::npos : blank - 7);
      answer.top = blank == std::string::npos ? "/" : item.substr(blank + 1);
    } else if (item == "editor") {
      answer.choice = ListingChoice::OpenInEditor;
    }
    // Other words, "cancel" included, queue an answer left at its defaults; empty items, as after
    // a final ';', queue nothing.
    if (!item.empty()) answers.push_back(answer);
    at = end + 1;
  }
  return answers;
}

}  // namespace foliot
