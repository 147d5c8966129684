// foliot-compact-runner CATALOGUE: compacts the catalogue as "File" > "Compact Database" does.
// Exits 0 when it was compacted, 1 with the reason on standard error when it was not, 2 when the
// catalogue cannot be opened.

#include "core/Workspace.h"
#include "core/compaction/Compaction.h"

#include <csignal>
#include <cstdio>
#include <memory>

int main(int argc, char* argv[]) {
  // Past a file-size limit a write must fail (EFBIG, an I/O error to SQLite), not end the process.
  std::signal(SIGXFSZ, SIG_IGN);
  if (argc != 2) {
    std::fprintf(stderr, "usage: foliot-compact-runner CATALOGUE\n");
    return 2;
  }
  foliot::Workspace workspace;
  workspace.startup.cataloguePath = argv[1];
  try {
    workspace.catalogue = std::make_unique<foliot::Catalogue>(argv[1]);
  } catch (const foliot::CatalogueError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
  workspace.attachDataSources();
  if (const auto failure = foliot::compactCatalogue(workspace.handle(), workspace.data, workspace.texts,
                                                    workspace.startup.cataloguePath)) {
    std::fprintf(stderr, "%s\n", failure->c_str());
    return 1;
  }
  return 0;
}
