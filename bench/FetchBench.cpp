// foliot-fetch-bench CATALOGUE FOLDER: the retrieval of every marked file of the catalogue into
// FOLDER, as "&Retrieve Marked Files..." runs it, without windows: the transfers, the partial
// files renamed into place, and the marks and dates written back. bench/fetch.sh times it
// beside curl fetching the same files from the same server.

#include "core/fetch/Retrieval.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdio>
#include <exception>

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: foliot-fetch-bench CATALOGUE FOLDER\n");
    return 2;
  }
  try {
    SQLite::Database db(argv[1], SQLite::OPEN_READWRITE);
    const foliot::RetrievalReport report =
        foliot::retrieveMarkedFiles(db, argv[2], std::nullopt, foliot::FetchOptions{}, {}, {});
    const std::string summary = foliot::retrievalSummary(report);
    if (!summary.empty()) {
      std::fprintf(stderr, "%s\n", summary.c_str());
      return 1;
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
