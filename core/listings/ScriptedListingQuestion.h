#pragma once
// The import dialog answered from a script instead of a person: every question is recorded and
// takes the next answer (Cancel once they run out). Tests use it, and so does the program when
// FOLIOT_LISTING_ANSWERS gives the answers, as "import SITE TOP", "editor" or "cancel",
// separated by ';'.

#include "core/listings/ListingQuestion.h"

#include <deque>
#include <string>
#include <vector>

namespace foliot {

class ScriptedListingQuestion : public ListingQuestion {
 public:
  explicit ScriptedListingQuestion(std::deque<ListingAnswer> answers = {}) : answers_(std::move(answers)) {}

  ListingAnswer ask(const ListingQuestionText& question) override;

  const std::vector<ListingQuestionText>& asked() const { return asked_; }

  static std::deque<ListingAnswer> parseAnswers(const std::string& text);

 private:
  std::deque<ListingAnswer> answers_;
  std::vector<ListingQuestionText> asked_;
};

}  // namespace foliot
