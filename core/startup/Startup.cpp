#include "core/startup/Startup.h"

#include "core/Workspace.h"
#include "core/catalogue/CatalogueFailure.h"
#include "core/editor/LaunchEditor.h"
#include "core/import/BulkImport.h"
#include "core/import/ImportDriver.h"
#include "core/import/RegularFile.h"
#include "core/import/Reconciler.h"
#include "core/listings/ListingPlan.h"
#include "core/listings/ListingRecognition.h"
#include "core/ports/ImportChooser.h"
#include "core/ports/Messages.h"
#include "core/ports/StartupWindow.h"
#include "core/settings/StartingPlace.h"
#include "core/settings/StartupSettings.h"
#include "core/startup/ListingStart.h"
#include "core/startup/ProgramLocation.h"
#include "core/startup/StartupTexts.h"
#include "core/upgrade/CatalogueUpgrade.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <optional>

namespace foliot {
namespace {

constexpr const char* kCountFiles = "SELECT count(*) FROM file";

void say(Messages& messages, std::string text, MessageStyle style = MessageStyle::Ok, std::string_view title = {}) {
  messages.show({std::move(text), std::string(title), style});
}

// An older catalogue is upgraded once, with the progress window: indexing every file for the
// search and building the file list's indexes are the steps that take time.
// A search index that another program damaged is built again the same way.
void upgradeOpenedCatalogue(Workspace& workspace, StartupWindow& window) {
  SQLite::Database& db = workspace.catalogue->db();
  const auto progress = [&window](std::int64_t done, std::int64_t total) {
    window.setStatus(std::string(texts::kPreparingSearch) + " " + std::to_string(done) + " of " +
                     std::to_string(total));
    window.yieldToWindowSystem();
  };
  const auto show = [&window] {
    window.setStatus(std::string(texts::kPreparingSearch));
    window.showWindow();
  };
  if (needsUpgrade(db)) {
    // Each long step says what it does from its first moment.
    window.showWindow();
    const auto sorting = [&window](std::int64_t built, std::int64_t total) {
      window.setStatus(std::string(texts::kSortingFileLists) + " " + std::to_string(built) + " of " +
                       std::to_string(total));
      // The first index takes as long as any: its status is painted now, not after it.
      if (built == 0) {
        window.showWindow();
      } else {
        window.yieldToWindowSystem();
      }
    };
    upgradeCatalogue(db, UpgradeProgress{progress, sorting});
  }
  if (searchIndexNeedsRepair(db)) {
    show();
    repairSearchIndex(db, progress);
  }
}

bool openCatalogue(Workspace& workspace, StartupPorts& ports) {
  Messages& messages = ports.messages;
  try {
    workspace.catalogue = std::make_unique<Catalogue>(workspace.startup.cataloguePath);
  } catch (const CatalogueError& e) {
    workspace.catalogue.reset();
    // A catalogue another program holds is sound: it is said to be in use, not damaged.
    if (e.inUse()) {
      say(messages, texts::catalogueInUse(workspace.startup.cataloguePath), MessageStyle::Exclamation);
    } else {
      say(messages, std::string(texts::kDatabaseWrong));
    }
    return false;
  }
  // Imports, notes and settings are all written: a catalogue that cannot take them is said so.
  if (const auto reason = workspace.catalogue->whyNotWritable()) {
    workspace.catalogue.reset();
    say(messages, texts::catalogueNotWritable(workspace.startup.cataloguePath, *reason), MessageStyle::Exclamation);
    return false;
  }
  try {
    if (!workspace.run) {
      workspace.run = std::make_unique<CatalogueRun>(workspace.catalogue->db(), workspace.startup.cataloguePath);
    }
    upgradeOpenedCatalogue(workspace, ports.window);
  } catch (const CatalogueError&) {
    workspace.catalogue.reset();
    say(messages, std::string(texts::kDatabaseWrong));
    return false;
  } catch (const SQLite::Exception& e) {
    workspace.catalogue.reset();
    const std::string& path = workspace.startup.cataloguePath;
    say(messages, isCatalogueBusy(e) ? texts::catalogueInUse(path) : texts::catalogueWriteFailed(e.what()),
        MessageStyle::Exclamation);
    return false;
  }
  return true;
}

StartupNext importCommandLineFile(Workspace& workspace, StartupPorts& ports) {
  if (!openCatalogue(workspace, ports)) return StartupNext::EndProgram;
  const ImportRun run = importIndex(workspace, workspace.startup.commandLineFile, ports);
  if (run != ImportRun::Committed && run != ImportRun::RolledBack) return StartupNext::EndProgram;
  // After a rollback the catalogue is opened afresh, as it was before the import.
  if (run == ImportRun::RolledBack && !openCatalogue(workspace, ports)) return StartupNext::EndProgram;
  return workspace.startup.showMainFlag == 0 ? StartupNext::EndProgram : StartupNext::ShowMainWindow;
}

// A start without a file on a catalogue with nothing to show says why, then offers the imports
// of the File menu instead of ending: each chosen file is its own transaction, and Abort drops
// the rest. Cancelling ends the program, as the message alone did.
StartupNext offerFirstImport(Workspace& workspace, StartupPorts& ports) {
  bool imported = false;
  for (;;) {
    const auto why = whyNothingToShow(workspace.catalogue->db(), workspace.navigation);
    if (!why) break;
    say(ports.messages, nothingToShowText(*why));
    // A run told to end (a logout) while its message was up offers nothing more.
    if (workspace.startup.ending) return StartupNext::EndProgram;
    const std::vector<std::string> chosen = ports.chooser->choose();
    if (chosen.empty()) return StartupNext::EndProgram;
    imported = true;
    for (const std::string& path : chosen) {
      const ImportRun run = importIndex(workspace, path, ports);
      if (run == ImportRun::RolledBack && !openCatalogue(workspace, ports)) return StartupNext::EndProgram;
      if (workspace.startup.flags.abort != 0) break;
    }
    if (workspace.startup.ending) return StartupNext::EndProgram;
  }
  // The progress window's Show Main toggle is heard, as after an import named on the command line.
  return imported && workspace.startup.showMainFlag == 0 ? StartupNext::EndProgram : StartupNext::ShowMainWindow;
}

}  // namespace

ImportRun runImportTransaction(Workspace& workspace, const std::string& file, StartupPorts& ports,
                               const std::function<ImportResult(Reconciler&)>& body) {
  StartupValues& values = workspace.startup;
  values.flags = {};
  // A run that is ending keeps nothing of an import that had not begun yet.
  values.flags.abort = values.ending ? 1 : 0;
  workspace.counters = {};
  SQLite::Database& db = workspace.catalogue->db();

  ImportResult result;
  try {
    // Everything an import writes is one transaction: kept whole or not at all. It takes the
    // write lock at once: SQLite waits out another FOLIOT's write (the busy timeout) only for a
    // transaction that starts writing, never for one that began by reading.
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    const StartupSettings settings = readStartupSettings(db);
    values.editorCommand = settings.editorCommand;
    values.showMainFlag = values.ending ? 0 : settings.showMain;
    ports.window.showMainFlagRead();

    const ImportPageCache cache(db);
    std::optional<ListOrderIndexesSetAside> orderIndexes;
    if (bulkImportPays(estimatedListingLines(file), db.execAndGet(kCountFiles).getInt64())) orderIndexes.emplace(db);

    Reconciler reconciler(db, workspace.navigation, workspace.counters, ports.window, ports.messages);
    result = body(reconciler);
    if (result.outcome == ImportOutcome::Completed && values.flags.abort == 0) {
      reconciler.finish();
      if (orderIndexes && !orderIndexes->none()) {
        ports.window.setStatus(std::string(texts::kSortingFileLists));
        orderIndexes->restore([&ports] { ports.window.yieldToWindowSystem(); });
      }
      // Abort still counts while the indexes are built.
      if (values.flags.abort == 0) transaction.commit();
    }
  } catch (const SQLite::Exception& e) {
    say(ports.messages, texts::catalogueWriteFailed(failureReason(db, e)), MessageStyle::Exclamation);
    return ImportRun::Failed;
  }

  switch (result.outcome) {
    case ImportOutcome::CannotOpen:
      say(ports.messages, texts::cannotOpenFile(file, result.reason), MessageStyle::Exclamation);
      return ImportRun::Failed;
    case ImportOutcome::NotText: say(ports.messages, texts::notText()); return ImportRun::Failed;
    case ImportOutcome::NotAnIndex:
      launchEditor(values.editorCommand, file, ports.editor, ports.messages);
      return ImportRun::EditorStarted;
    case ImportOutcome::Aborted: return ImportRun::RolledBack;
    case ImportOutcome::Completed: break;
  }
  return values.flags.abort != 0 ? ImportRun::RolledBack : ImportRun::Committed;
}

ImportRun importIndex(Workspace& workspace, const std::string& file, StartupPorts& ports) {
  if (isFolder(file)) return importFolder(workspace, file, ports);
  // Refused before the first read and before the transaction: a named pipe or a device could
  // keep the import waiting for ever while it holds the catalogue's write lock.
  if (const auto why = whyNotARegularFile(file)) {
    say(ports.messages, texts::cannotOpenFile(file, *why), MessageStyle::Exclamation);
    return ImportRun::Failed;
  }
  if (!startsLikeStarIndex(file)) {
    // A long listing is read to its end before its question: the progress window says so.
    const ScanProgress progress{[&] {
                                  ports.window.setStatus(std::string(texts::kReadingListing));
                                  ports.window.showWindow();
                                },
                                [&] { ports.window.yieldToWindowSystem(); }};
    if (auto plan = planListingFile(file, progress)) return importListingFile(workspace, file, *plan, ports);
  }
  return runImportTransaction(workspace, file, ports, [&](Reconciler& reconciler) {
    return importIndexFile(file, reconciler, ports.window, ports.messages, workspace.startup.flags);
  });
}

StartupNext runStartup(Workspace& workspace, const std::string& executablePath, const std::string& commandLine,
                       StartupPorts& ports) {
  StartupValues& values = workspace.startup;
  values.commandLineFile = commandLine;

  const auto location = locateProgram(executablePath);
  if (!location) {
    say(ports.messages, texts::renamedExecutable(), MessageStyle::Exclamation, texts::kRenamedTitle);
    return StartupNext::EndProgram;
  }
  values.programDirectory = location->programDirectory;
  values.cataloguePath = location->cataloguePath;

  if (commandLine.empty()) {
    if (!openCatalogue(workspace, ports)) return StartupNext::EndProgram;
    // Told to end during an upgrade: the upgrade is kept, and no window follows.
    if (values.ending) return StartupNext::EndProgram;
    return ports.chooser ? offerFirstImport(workspace, ports) : StartupNext::ShowMainWindow;
  }
  if (isZipName(commandLine)) {
    say(ports.messages, std::string(texts::kZipFile));
    return StartupNext::EndProgram;
  }
  return importCommandLineFile(workspace, ports);
}

}  // namespace foliot
