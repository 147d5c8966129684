#pragma once
// The fetch questions answered from a script: tests use it, and so does the program when
// FOLIOT_RETRIEVE_ANSWER ("all FOLDER", "site FOLDER" or "cancel") and FOLIOT_IMPORT_ADDRESS
// give the answers. Every question is recorded.

#include "core/ports/FetchQuestions.h"

#include <vector>

namespace foliot {

class ScriptedFetchQuestions : public FetchQuestions {
 public:
  ScriptedFetchQuestions(RetrieveAnswer retrieve, std::optional<std::string> address)
      : retrieve_(std::move(retrieve)), address_(std::move(address)) {}

  RetrieveAnswer askRetrieve(const RetrieveQuestionText& question) override {
    asked_.push_back(question);
    return retrieve_;
  }
  std::optional<std::string> askAddress() override { return address_; }

  const std::vector<RetrieveQuestionText>& asked() const { return asked_; }

  static RetrieveAnswer parseRetrieveAnswer(const std::string& text) {
    RetrieveAnswer answer;
    for (const char* scope : {"all ", "site "}) {
      if (!text.starts_with(scope)) continue;
      answer.go = true;
      answer.siteOnly = std::string(scope) == "site ";
      answer.folder = text.substr(std::string(scope).size());
    }
    return answer;
  }

 private:
  RetrieveAnswer retrieve_;
  std::optional<std::string> address_;
  std::vector<RetrieveQuestionText> asked_;
};

}  // namespace foliot
