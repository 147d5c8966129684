// foliot-cli compact: the catalogue rewritten without its free pages, as File > Compact does.

#include "cli/Commands.h"
#include "core/compaction/Compaction.h"

namespace foliot::cli {

Command addCompactCommand(CLI::App& app, const CatalogueOptions& catalogue) {
  CLI::App* sub = app.add_subcommand("compact", "Rewrite the catalogue without its unused space");
  return {sub, [&catalogue] {
            OpenCatalogue open(catalogue, OpenCatalogue::Use::Write);
            Workspace& ws = open.workspace();
            // A value returned here is the text of a failure, so the branch is taken when
            // compacting failed; no value means it worked.
            if (const auto failure = compactCatalogue(ws.handle(), ws.data, ws.texts, ws.startup.cataloguePath))
              throw CliFailure("the catalogue was not compacted: " + *failure);
            // The outcome goes to standard error, and only when there is one, so this command
            // itself puts nothing on standard output.
            if (!ws.texts.outcome.empty()) say(ws.texts.outcome);
            return static_cast<int>(kDone);
          }};
}

}  // namespace foliot::cli
