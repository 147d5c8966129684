// foliot-cli mark and unmark: the retrieve mark of files, all named files in one transaction.

#include "cli/CataloguePlaces.h"
#include "cli/Commands.h"
#include "core/OutcomeTexts.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace foliot::cli {
namespace {

int setMarks(OpenCatalogue& open, const std::vector<std::string>& files, bool mark) {
  SQLite::Database& db = open.db();
  SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
  SQLite::Statement update(db, "UPDATE file SET retrieve = ? WHERE file = ?");
  for (const std::string& name : files) {
    const auto file = findFile(db, name);
    // One unknown name and nothing is changed: a script learns of its typo before anything is kept.
    if (!file) throw CliFailure("the catalogue has no file " + name + "; nothing was changed");
    update.reset();
    update.bind(1, mark ? -1 : 0);
    update.bind(2, *file);
    update.exec();
  }
  transaction.commit();
  const std::int64_t marked = db.execAndGet("SELECT count(*) FROM file WHERE retrieve = -1").getInt64();
  say(markedText(marked));
  return kDone;
}

}  // namespace

Command addMarkCommand(CLI::App& app, const CatalogueOptions& catalogue, bool mark) {
  auto files = std::make_shared<std::vector<std::string>>();
  CLI::App* sub = app.add_subcommand(mark ? "mark" : "unmark",
                                     mark ? "Mark files for retrieval" : "Take the retrieve mark off files");
  sub->add_option("FILE", *files, "HOST/PATH/NAME")->required();
  return {sub, [files, &catalogue, mark] {
            OpenCatalogue open(catalogue, OpenCatalogue::Use::Write);
            return guarded(open, [&] { return setMarks(open, *files, mark); });
          }};
}

}  // namespace foliot::cli
