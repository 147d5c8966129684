// foliot-cli export --retrieve: the window's list of ftp:// addresses of the marked files, on
// standard output.

#include "cli/Commands.h"
#include "core/exports/Exports.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <iostream>
#include <sstream>

namespace foliot::cli {

Command addExportCommand(CLI::App& app, const CatalogueOptions& catalogue) {
  // CLI11 writes the flag through a reference when it parses: the command holds it from here on.
  auto retrieve = std::make_shared<bool>(false);
  CLI::App* sub = app.add_subcommand("export", "Write the files marked for retrieval as ftp:// addresses");
  sub->add_flag("--retrieve", *retrieve, "The files marked for retrieval, one address a line")->required();
  return {sub, [retrieve, &catalogue] {
            OpenCatalogue open(catalogue, OpenCatalogue::Use::Read);
            return guarded(open, [&] {
              // Read whole in one transaction, so the list is one moment's, then written.
              std::ostringstream list;
              {
                SQLite::Transaction reading(open.db(), SQLite::TransactionBehavior::DEFERRED);
                writeRetrieveList(open.db(), list);
              }
              std::cout << list.str() << std::flush;
              if (!std::cout) throw CliFailure("the list could not be written to standard output");
              return static_cast<int>(kDone);
            });
          }};
}

}  // namespace foliot::cli
