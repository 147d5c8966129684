#pragma once
// The fetch of the files marked for retrieval into FOLDER/HOST/PATH/NAME. A fetched file (or
// one already there) loses its mark and gains its fetch date; a failed one keeps its mark and
// is named, with its reason, in the summary. An abort keeps every partial file for the next run.

#include "core/base/NavigationState.h"
#include "core/fetch/Transfer.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace SQLite {
class Database;
}

namespace foliot {

struct MarkedFile;

struct RetrievalReport {
  std::size_t total = 0;
  std::size_t fetched = 0;
  std::size_t skipped = 0;            // already there
  std::size_t aborted = 0;            // not ended when the user aborted
  std::vector<std::string> failures;  // "NAME: reason"
};

// One request per marked file, in the files' order; a file whose address or local path
// cannot be made safely is refused with its reason instead.
struct RetrievalPlan {
  std::vector<TransferRequest> requests;
  std::vector<Key> keys;              // of each request's file
  std::vector<std::string> refusals;  // "NAME: reason"
};
RetrievalPlan planRetrieval(const std::vector<MarkedFile>& files, const std::filesystem::path& folder);

RetrievalReport retrieveMarkedFiles(SQLite::Database& db, const std::filesystem::path& folder, std::optional<Key> site,
                                    const FetchOptions& options,
                                    const std::function<void(const FetchProgress&)>& progress,
                                    const std::function<bool()>& aborted);

// "3 of 40 files could not be fetched: ..." with a line per failure; "" when none failed.
std::string retrievalSummary(const RetrievalReport& report);
// The status line's account of the run.
std::string retrievalOutcome(const RetrievalReport& report, const std::filesystem::path& folder);

}  // namespace foliot
