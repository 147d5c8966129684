// foliot-cli purge: removes the files that were deleted from their sites, from the whole
// catalogue, a site, or one directory as the file list purges its directory.

#include "cli/CataloguePlaces.h"
#include "cli/Commands.h"
#include "core/OutcomeTexts.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace foliot::cli {
namespace {

int purge(OpenCatalogue& open, const std::string& where) {
  SQLite::Database& db = open.db();
  // IMMEDIATE takes the write lock before the place is looked up, so no other writer can come
  // between lookup and delete. An exception before the commit rolls back, which makes "nothing was
  // changed" true.
  SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
  int purged = 0;
  if (where.empty()) {
    purged = db.exec("DELETE FROM file WHERE deleted = -1");
  } else {
    const auto place = findPlace(db, where);
    if (!place) throw CliFailure("the catalogue has no " + where + "; nothing was changed");
    // Directory 0 stands for the whole site; any other number removes only the files directly in
    // that directory, not those below it. The site form has no ?2, and binding one would throw.
    SQLite::Statement remove(db, place->directory == 0
                                     ? "DELETE FROM file WHERE site = ?1 AND deleted = -1"
                                     : "DELETE FROM file WHERE site = ?1 AND directory = ?2 AND deleted = -1");
    remove.bind(1, place->site);
    if (place->directory != 0) remove.bind(2, place->directory);
    purged = remove.exec();
  }
  transaction.commit();
  say(purgedText(purged));
  return kDone;
}

}  // namespace

Command addPurgeCommand(CLI::App& app, const CatalogueOptions& catalogue) {
  auto where = std::make_shared<std::string>();
  CLI::App* sub = app.add_subcommand("purge", "Remove the files marked deleted: all, a site's, or a directory's");
  sub->add_option("PLACE", *where, "HOST or HOST/PATH (that directory alone)");
  // The parser fills the string after this function has returned, so the lambda shares its
  // ownership; catalogue is only referenced and must outlive the command.
  return {sub, [where, &catalogue] {
            OpenCatalogue open(catalogue, OpenCatalogue::Use::Write);
            return guarded(open, [&] { return purge(open, *where); });
          }};
}

}  // namespace foliot::cli
