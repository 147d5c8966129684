// foliot-cli import: listings, star indexes and folders into the catalogue, each its own
// transaction, through the same start-up import as the windows.

#include "cli/Commands.h"
#include "cli/ImportPorts.h"
#include "cli/Terminal.h"
#include "core/import/BulkImport.h"
#include "core/OutcomeTexts.h"
#include "core/catalogue/SearchIndex.h"
#include "core/startup/Startup.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <memory>

namespace foliot::cli {
namespace {

struct ImportOptions {
  std::vector<std::string> files;
  std::string again = "no";
  std::optional<std::string> site;
  std::optional<std::string> path;
};

// Only sets a flag, as little else is allowed in a signal handler; the loop over the files reads
// it.
void onSignal(int) { interrupted = 1; }

// Ends the code: a failure outweighs a skipped file, which outweighs a done one.
int worse(int a, int b) {
  // The codes cannot be compared as numbers: failure is 1 and skipped is 3, yet worse(3, 1) has to
  // give 1.
  const auto rank = [](int code) { return code == kFailure ? 2 : code == kSkipped ? 1 : 0; };
  return rank(a) >= rank(b) ? a : b;
}

int importOne(OpenCatalogue& catalogue, const std::string& file, StartupPorts& ports, ImportNotes& notes,
              CliProgress& progress) {
  Workspace& ws = catalogue.workspace();
  // The notes are shared by all files of the command, so reasons left from the file before would
  // be taken for this one's.
  notes.clear();
  progress.begin(file, estimatedListingLines(file));
  // While this runs, the ports record in the notes why a listing was turned down; the checks below
  // read them to tell a skipped file from a failed one.
  const ImportRun run = importIndex(ws, file, ports);
  progress.end();
  if (run == ImportRun::Committed) {
    say(importedText(file, ws.counters));
    // The search finds the new files at once either way; indexing them now keeps it fast.
    guarded(catalogue, [&] { catchUpSearchIndex(catalogue.db()); });
    return kDone;
  }
  // A request for the editor counts as a skip too, with the same message as a file that is no
  // listing.
  if (notes.notAListing || run == ImportRun::EditorStarted) {
    say(file + ": no listing FOLIOT reads; skipped");
    return kSkipped;
  }
  if (!notes.missing.empty()) {
    say(file + " does not say where it goes: give " + notes.missing + "; skipped");
    return kSkipped;
  }
  if (notes.declinedAgain) {
    say(file + ": already loaded; skipped (--again=yes loads it again)");
    return kSkipped;
  }
  // A failure was said by the import itself.
  if (run == ImportRun::RolledBack)
    say(file + ": " + (interrupted ? "interrupted" : "stopped") + "; nothing of it was kept");
  return kFailure;
}

}  // namespace

Command addImportCommand(CLI::App& app, const CatalogueOptions& catalogue) {
  // Shared because the parser writes into these fields after this function has returned, and the
  // command reads them later still.
  auto options = std::make_shared<ImportOptions>();
  CLI::App* sub = app.add_subcommand("import", "Import listing files, star indexes and folders of listings");
  sub->add_option("FILE", options->files, "A listing file or a folder of them; each is its own transaction")
      ->required()
      ->check(CLI::ExistingPath);
  sub->add_option("--again", options->again, "Load a listing that was loaded before again")
      ->check(CLI::IsMember({"no", "yes"}))
      ->capture_default_str();
  // Left unset when the option is not given, which keeps "not given" apart from an empty text.
  sub->add_option("--site", options->site, "The site of a listing that does not name one");
  sub->add_option("--path", options->path, "The directory of a listing that does not name one (/DIR)");
  return {sub, [options, &catalogue] {
            OpenCatalogue open(catalogue, OpenCatalogue::Use::Write);
            ImportAnswers answers{options->again == "yes", options->site, options->path};
            ImportNotes notes;
            CliMessages messages(answers, notes);
            CliEditor editor(notes);
            CliListingQuestion listings(answers, notes);
            CliProgress progress(isTerminal(stderr), open.workspace().startup.flags);
            StartupPorts ports{messages, progress, editor, &listings, nullptr};
            // The handlers are installed once the catalogue is open, so opening and any upgrade
            // run under the signals' earlier handling.
            std::signal(SIGINT, onSignal);
            std::signal(SIGTERM, onSignal);
            int code = kDone;
            for (const std::string& file : options->files) {
              // Files not yet begun are left out after a signal; those already committed stay in
              // the catalogue.
              if (interrupted) break;
              // The worst result so far is carried along: done, skipped, done ends as 3, and one
              // failure among them makes it 1.
              code = worse(code, importOne(open, file, ports, notes, progress));
            }
            // An interrupted command reports failure even when every file it got to was loaded.
            return interrupted ? kFailure : code;
          }};
}

}  // namespace foliot::cli
