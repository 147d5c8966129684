/*
 * Finds the catalogue, opens it for one command and turns what goes wrong into messages for the
 * terminal. Opening settles the path first, then connects, sets the busy timeout and decides
 * whether write access is needed. A reader of an up-to-date catalogue stops there; everyone else
 * takes a run, and only then upgrades and repairs the search index. Failures in that last stage
 * pass through the same wrapper the commands use.
 */
#include "cli/CliCatalogue.h"

#include "cli/Commands.h"
#include "cli/RowWriter.h"

#include "core/catalogue/CatalogueFailure.h"
#include "core/catalogue/SearchIndex.h"
#include "core/startup/ProgramLocation.h"
#include "core/upgrade/CatalogueUpgrade.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <iostream>

namespace foliot::cli {

// A file name that is no UTF-8 is said in UTF-8 all the same.
void say(const std::string& text) { std::cerr << "foliot-cli: " << validUtf8(text) << std::endl; }

std::string defaultCataloguePath() {
  const std::filesystem::path self = currentExecutablePath();
  // When the executable's path is unknown, the catalogue is looked for in the current directory.
  const std::filesystem::path folder = self.empty() ? std::filesystem::path(".") : self.parent_path();
  return (folder / kCatalogueName).string();
}

std::string busyText(const std::string& path, int busyTimeoutMs) {
  return "the catalogue " + path + " is busy: another program held its lock for more than " +
         std::to_string(busyTimeoutMs) +
         " ms; nothing was changed. Try again when it is done, or wait longer with --busy-timeout.";
}

std::string failureText(OpenCatalogue& catalogue, const std::exception& failure) {
  // Busy is tested first because a lock failure may also be an SQLite exception, which the next
  // branch would report as an unusable catalogue.
  if (isCatalogueBusy(failure)) return busyText(catalogue.path(), catalogue.busyTimeoutMs());
  if (const auto* sqlite = dynamic_cast<const SQLite::Exception*>(&failure)) {
    return "the catalogue " + catalogue.path() +
           " could not be used; nothing was changed: " + failureReason(catalogue.db(), *sqlite);
  }
  return failure.what();
}

OpenCatalogue::OpenCatalogue(const CatalogueOptions& options, Use use) : busyTimeoutMs_(options.busyTimeoutMs) {
  const std::string path = options.path.empty() ? defaultCataloguePath() : options.path;
  // Set before anything can fail, since the failure texts read the path from here.
  ws_.startup.cataloguePath = path;
  ws_.startup.programDirectory = std::filesystem::path(path).parent_path().string();
  if (!std::filesystem::exists(path)) throw CliFailure("there is no catalogue " + path + "; name one with --catalogue");
  try {
    ws_.catalogue = std::make_unique<Catalogue>(path);
  } catch (const CatalogueError& e) {
    if (e.inUse()) throw CliFailure(busyText(path, busyTimeoutMs_));
    throw CliFailure("the file " + path + " is no catalogue FOLIOT can read: " + e.what());
  }
  db().setBusyTimeout(busyTimeoutMs_);
  // An older catalogue is brought up to date once, as the windows do, before anything reads it.
  if (use == Use::Read && !needsUpgrade(db())) return;
  if (const auto reason = ws_.catalogue->whyNotWritable()) {
    throw CliFailure("the catalogue " + path + " cannot be written: " + *reason);
  }
  guarded(*this, [&] {
    // The run is kept in the workspace, so it lasts beyond the upgrade for as long as this object
    // does.
    ws_.run = std::make_unique<CatalogueRun>(db(), path);
    if (needsUpgrade(db())) upgradeCatalogue(db());
    if (searchIndexNeedsRepair(db())) repairSearchIndex(db());
  });
}

}  // namespace foliot::cli
