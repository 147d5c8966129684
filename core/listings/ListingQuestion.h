#pragma once
// The import dialog, as the core asks it: a listing that does not say its site or its top
// directory is shown with what was found, and the user says where it goes.

#include "core/listings/ListingScan.h"

#include <string>
#include <vector>

namespace foliot {

struct ListingQuestionText {
  std::string fileName;                // the listing file or the folder
  std::string formatName;              // what it was recognised as
  std::string site;                    // the best guess
  std::string top;                     // the top directory, "/..."
  bool siteKnown = false;              // the listing or its folders name the site: the guess is sure
  bool topKnown = false;               // and the top directory
  std::vector<std::string> lastSites;  // answers given before, offered again
  std::vector<std::string> lastTops;
  std::int64_t directories = 0;
  std::int64_t files = 0;
  std::int64_t skippedLines = 0;
  std::vector<PreviewRow> preview;  // directories as they will be stored
};

enum class ListingChoice { Import, OpenInEditor, Cancel };

struct ListingAnswer {
  ListingChoice choice = ListingChoice::Cancel;
  std::string site;
  std::string top;
};

class ListingQuestion {
 public:
  virtual ~ListingQuestion() = default;
  virtual ListingAnswer ask(const ListingQuestionText& question) = 0;
};

}  // namespace foliot
