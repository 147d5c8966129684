#pragma once
// What the user is asked before a fetch: which marked files go to which folder, and the
// address of a listing to import.

#include <cstdint>
#include <optional>
#include <string>

namespace foliot {

struct RetrieveQuestionText {
  std::int64_t allMarked = 0;   // in the whole catalogue
  std::int64_t siteMarked = 0;  // of the current site
  std::string siteName;         // the current site's host
  std::string folder;           // the folder chosen last time, or the default
};

struct RetrieveAnswer {
  bool go = false;
  bool siteOnly = false;
  std::string folder;
};

class FetchQuestions {
 public:
  virtual ~FetchQuestions() = default;
  virtual RetrieveAnswer askRetrieve(const RetrieveQuestionText& question) = 0;
  // The address of a listing; none when the user cancelled.
  virtual std::optional<std::string> askAddress() = 0;
};

}  // namespace foliot
