/*
 * Records each message in memory and, given a log path, as one tab-separated line of the log. A
 * question is recorded first and then answered from the front of the queue, so it is on record
 * even when the script has run out.
 */
#include "core/ports/ScriptedMessages.h"

#include <fstream>
#include <sstream>

namespace foliot {
namespace {

// One message a line: kind, title, text; line breaks inside the text written as \n.
std::string oneLine(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\\') {
      // Doubled, so that a backslash and an n in the text stay distinct from a line break.
      out += "\\\\";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

ScriptedMessages::ScriptedMessages(std::deque<bool> answers, std::string logPath)
    : answers_(std::move(answers)), logPath_(std::move(logPath)) {}

void ScriptedMessages::record(const Message& message, const char* kind) {
  shown_.push_back(message);
  if (logPath_.empty()) return;
  std::ofstream log(logPath_, std::ios::app);
  log << kind << '\t' << (message.title.empty() ? "FOLIOT" : message.title) << '\t' << oneLine(message.text) << '\n';
}

void ScriptedMessages::show(const Message& message) { record(message, "message"); }

bool ScriptedMessages::ask(const Message& question) {
  record(question, "question");
  if (answers_.empty()) return false;
  const bool answer = answers_.front();
  answers_.pop_front();
  return answer;
}

std::deque<bool> ScriptedMessages::parseAnswers(const std::string& text) {
  std::deque<bool> answers;
  std::istringstream in(text);
  // Only the exact word counts as yes: "yes, yes" gives true, false, because of the space.
  for (std::string word; std::getline(in, word, ',');) answers.push_back(word == "yes");
  return answers;
}

}  // namespace foliot
