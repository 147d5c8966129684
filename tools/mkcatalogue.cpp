// foliot-mkcatalogue PATH: writes a prepared, empty catalogue; never overwrites a file.
// foliot-mkcatalogue --current PATH: the same, or, when a catalogue is there already (the build
// folder's, which its developer may have filled), brings it up to this version as the program
// would at its next start.

#include "core/catalogue/Schema.h"
#include "core/upgrade/CatalogueUpgrade.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

int main(int argc, char* argv[]) {
  const bool current = argc == 3 && std::string(argv[1]) == "--current";
  if (argc != 2 && !current) {
    std::fprintf(stderr, "usage: foliot-mkcatalogue [--current] PATH\n");
    return 2;
  }
  const char* path = argv[argc - 1];
  try {
    if (current && std::filesystem::exists(path)) {
      SQLite::Database db(path, SQLite::OPEN_READWRITE, 5000);
      if (foliot::needsUpgrade(db)) foliot::upgradeCatalogue(db);
      return 0;
    }
    foliot::writePreparedCatalogue(path);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "foliot-mkcatalogue: %s\n", e.what());
    return 1;
  }
  return 0;
}
