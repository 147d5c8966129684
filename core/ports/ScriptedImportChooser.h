#pragma once
// The import choice answered from a script instead of a person: each time it is asked it gives
// the next answer, and cancels once they run out. Tests use it, and so does the program when
// FOLIOT_CHOSEN_FILES gives the answers: paths separated by '|', one answer from the next by ';'
// (an empty answer is a cancel).

#include "core/ports/ImportChooser.h"

#include <deque>
#include <string>
#include <vector>

namespace foliot {

class ScriptedImportChooser : public ImportChooser {
 public:
  explicit ScriptedImportChooser(std::deque<std::vector<std::string>> answers = {}) : answers_(std::move(answers)) {}

  std::vector<std::string> choose() override;
  int asked() const { return asked_; }

  static std::deque<std::vector<std::string>> parseAnswers(const std::string& text);

 private:
  std::deque<std::vector<std::string>> answers_;
  int asked_ = 0;
};

}  // namespace foliot
