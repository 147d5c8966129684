#pragma once
// Messages answered from a script instead of a person: each message is written to a log, and
// each question takes the next answer of the script (No once it runs out). Tests use it, and
// so does the program when FOLIOT_MESSAGE_LOG names a log file.

#include "core/ports/Messages.h"

#include <deque>
#include <string>
#include <vector>

namespace foliot {

class ScriptedMessages : public Messages {
 public:
  explicit ScriptedMessages(std::deque<bool> answers = {}, std::string logPath = {});

  void show(const Message& message) override;
  bool ask(const Message& question) override;

  const std::vector<Message>& shown() const { return shown_; }

  // "yes,no,yes" gives true, false, true.
  static std::deque<bool> parseAnswers(const std::string& text);

 private:
  void record(const Message& message, const char* kind);

  std::deque<bool> answers_;
  std::string logPath_;
  std::vector<Message> shown_;
};

}  // namespace foliot
