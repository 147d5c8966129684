// foliot-cli check: SQLite's integrity check of the catalogue, its version and what it holds.

#include "cli/Commands.h"
#include "core/catalogue/SearchIndex.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <iostream>

namespace foliot::cli {
namespace {

int check(OpenCatalogue& open) {
  SQLite::Database& db = open.db();
  // The deferred transaction holds one read snapshot from the first query on, so the integrity
  // result and the counts describe the same moment. It is never committed; nothing here writes.
  SQLite::Transaction reading(db, SQLite::TransactionBehavior::DEFERRED);
  std::vector<std::string> problems;
  SQLite::Statement integrity(db, "PRAGMA integrity_check");
  // SQLite answers with the single row "ok" for a sound database and otherwise with a row for each
  // problem, so an empty list means sound.
  while (integrity.executeStep()) {
    const std::string line = integrity.getColumn(0).getString();
    if (line != "ok") problems.push_back(line);
  }
  const auto count = [&](const char* sql) { return std::to_string(db.execAndGet(sql).getInt64()); };
  std::cout << "catalogue: " << open.path() << "\n"
            << "integrity: " << (problems.empty() ? "ok" : "damaged") << "\n";
  for (const std::string& problem : problems) std::cout << "problem: " << problem << "\n";
  std::cout << "version: " << count("PRAGMA user_version") << "\n"
            << "sites: " << count("SELECT count(*) FROM site") << "\n"
            << "directories: " << count("SELECT count(*) FROM directory") << "\n"
            << "files: " << count("SELECT count(*) FROM file") << "\n"
            << "new: " << count("SELECT count(*) FROM file WHERE new <> 0") << "\n"
            << "deleted: " << count("SELECT count(*) FROM file WHERE deleted <> 0") << "\n"
            << "retrieve: " << count("SELECT count(*) FROM file WHERE retrieve <> 0") << "\n";
  // The backlog is asked for only on a sound catalogue; on a damaged one the line is left out.
  if (problems.empty()) std::cout << "search index behind: " << searchIndexBacklog(db) << "\n";
  std::cout << std::flush;
  return problems.empty() ? kDone : kFailure;
}

}  // namespace

Command addCheckCommand(CLI::App& app, const CatalogueOptions& catalogue) {
  CLI::App* sub = app.add_subcommand("check", "Check the catalogue's integrity and show its version and counts");
  // The options are held by reference because parsing fills them after this returns; they must
  // outlive the command.
  return {sub, [&catalogue] {
            OpenCatalogue open(catalogue, OpenCatalogue::Use::Read);
            return guarded(open, [&] { return check(open); });
          }};
}

}  // namespace foliot::cli
