/*
 * Settles the site and top directory that a listing, or a folder of listings, is imported under,
 * then writes it through runImportTransaction. The destination comes from the plan or the walked
 * tree, from the address it was fetched from, or from the import dialog. It is settled before the
 * transaction begins, so the catalogue's write lock is not held while the user is answering. A
 * question that does not end in an import leaves through notImported, which still gives the caller
 * a run result it can act on.
 */
#include "core/startup/ListingStart.h"

#include "core/Workspace.h"
#include "core/editor/LaunchEditor.h"
#include "core/fetch/ListingDownload.h"
#include "core/import/ImportReceiver.h"
#include "core/import/ImportTexts.h"
#include "core/import/Reconciler.h"
#include "core/listings/FolderWalk.h"
#include "core/listings/ListingPaths.h"
#include "core/listings/ListingQuestion.h"
#include "core/ports/Messages.h"
#include "core/ports/StartupWindow.h"
#include "core/settings/EditorSetting.h"
#include "core/settings/StartupSettings.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>

namespace foliot {
namespace {

// The read takes the active row with the lowest id, while the update writes every active row, so
// the next read finds the new answers whichever active row comes first.
constexpr const char* kLastAnswers = "SELECT ListingSite, ListingTop FROM System WHERE Active = -1 ORDER BY id LIMIT 1";
constexpr const char* kStoreAnswers = "UPDATE System SET ListingSite = ?, ListingTop = ? WHERE Active = -1";

struct Destination {
  std::string site;
  std::string top;
  bool answered = false;  // by the user, in the import dialog
};

// A null column adds no entry, so an earlier site can be offered without an earlier top, and the
// other way round.
void lastAnswers(SQLite::Database& db, ListingQuestionText& question) {
  try {
    SQLite::Statement query(db, kLastAnswers);
    if (!query.executeStep()) return;
    if (!query.getColumn(0).isNull()) question.lastSites.push_back(query.getColumn(0).getString());
    if (!query.getColumn(1).isNull()) question.lastTops.push_back(query.getColumn(1).getString());
  } catch (const SQLite::Exception&) {
    // A catalogue without the columns offers no earlier answers.
  }
}

// The dialog's answer, or none when the import does not go ahead (the choice says why).
std::optional<Destination> askWhere(Workspace& workspace, StartupPorts& ports, ListingQuestionText question,
                                    ListingChoice& choice) {
  // Without a dialog the choice becomes OpenInEditor, which notImported turns into an editor start
  // for a single file; importFolder passes Cancel instead.
  if (!ports.listings) {
    choice = ListingChoice::OpenInEditor;
    return std::nullopt;
  }
  lastAnswers(workspace.catalogue->db(), question);
  const ListingAnswer answer = ports.listings->ask(question);
  choice = answer.choice;
  if (answer.choice != ListingChoice::Import) return std::nullopt;
  // Only an answer from the dialog sets the third field, which is what lets storeAnswers write it.
  return Destination{answer.site, cataloguePath(answer.top), true};
}

// The editor setting is read here because this path never enters runImportTransaction, which
// otherwise fills editorCommand.
ImportRun toEditor(Workspace& workspace, const std::string& file, StartupPorts& ports) {
  workspace.startup.editorCommand = readEditorSetting(workspace.catalogue->db());
  launchEditor(workspace.startup.editorCommand, file, ports.editor, ports.messages);
  return ImportRun::EditorStarted;
}

ImportRun notImported(Workspace& workspace, const std::string& file, StartupPorts& ports, ListingChoice choice) {
  if (choice == ListingChoice::OpenInEditor) return toEditor(workspace, file, ports);
  StartupValues& values = workspace.startup;
  // The start-up looks at showMainFlag after a rolled back run, and runImportTransaction, which
  // normally sets it, has not run here. A program that is ending keeps the flag it has.
  if (!values.ending) values.showMainFlag = readStartupSettings(workspace.catalogue->db()).showMain;
  return ImportRun::RolledBack;
}

// A destination nobody typed is not stored, so it cannot displace the user's earlier answers. Both
// callers run this inside the import's transaction, so a rollback drops the new answers too.
void storeAnswers(SQLite::Database& db, const Destination& where) {
  if (!where.answered) return;
  SQLite::Statement store(db, kStoreAnswers);
  store.bind(1, where.site);
  store.bind(2, where.top);
  store.exec();
}

void sayWhatWasSkipped(StartupWindow& window, std::int64_t lines, std::int64_t folders) {
  if (lines > 0) window.setStatus(skippedLinesStatus(lines));
  if (folders > 0) {
    window.setStatus(" " + std::to_string(folders) + (folders == 1 ? " folder was" : " folders were") +
                     " skipped: unreadable, too deep, or met again through a link.");
  }
}

}  // namespace

// With the error code a missing or unreadable path gives false instead of an exception, and
// importIndex goes on to its own check, which can tell the user why.
bool isFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

ImportRun importListingFile(Workspace& workspace, const std::string& file, const ListingPlan& plan,
                            StartupPorts& ports) {
  // The answered field stays false, so values taken from the plan or the address are used but not
  // remembered.
  Destination where{plan.site, plan.place.top};
  if (ports.origin) {
    // Fetched from an address: its host is the site unless the listing names one, and the
    // listing's own folder is the address's directory, which its relative names start from.
    if (!plan.siteKnown) where.site = ports.origin->site;
    where.top = cataloguePath(ports.origin->top);
  } else if (!plan.siteKnown || !plan.topKnown) {
    ListingQuestionText question;
    question.fileName = file;
    question.formatName = std::string(formatName(plan.scan.format));
    question.site = plan.site;
    question.top = plan.place.top;
    question.siteKnown = plan.siteKnown;
    question.topKnown = plan.topKnown;
    question.directories = plan.scan.directories;
    question.files = plan.scan.files;
    question.skippedLines = plan.scan.skippedLines();
    question.preview = plan.scan.preview;
    ListingChoice choice = ListingChoice::Cancel;
    const auto answered = askWhere(workspace, ports, question, choice);
    if (!answered) return notImported(workspace, file, ports, choice);
    where = *answered;
  }
  // Only the top is replaced; whatever else the plan found out about the place is kept.
  ListingPlace place = plan.place;
  place.top = where.top;
  std::int64_t skipped = 0;
  const ImportRun run = runImportTransaction(workspace, file, ports, [&](Reconciler& reconciler) {
    ports.window.showWindow();
    reconciler.addSite(where.site, "");
    const ListingRead read = readListingInto(file, plan.scan, place, reconciler, ports.window, workspace.startup.flags);
    skipped = read.skippedLines;
    // The answers are written only after a complete read, and an abort that arrives later still
    // undoes them with the rest.
    if (read.result.outcome == ImportOutcome::Completed) storeAnswers(workspace.catalogue->db(), where);
    return read.result;
  });
  if (run == ImportRun::Committed) sayWhatWasSkipped(ports.window, skipped, 0);
  return run;
}

ImportRun importFolder(Workspace& workspace, const std::string& folder, StartupPorts& ports) {
  ports.window.showWindow();
  ports.window.setStatus(" Reading the folder " + folder + "...");
  const WalkedTree tree = walkFolder(folder);
  // The site is the host if the tree has one, else its title, else the folder's own name. Only
  // that last fallback counts as a guess and leads to the question below.
  Destination where{tree.host.value_or(tree.title.value_or(tree.folderName)), tree.top};
  if (!tree.host && !tree.title) {
    ListingQuestionText question;
    question.fileName = folder;
    question.formatName = "folder of listings";
    question.site = where.site;
    question.top = where.top;
    question.directories = static_cast<std::int64_t>(tree.folders.size());
    question.files = tree.files;
    question.skippedLines = tree.skippedLines;
    // The preview limit holds for the whole tree, not for each folder: earlier folders fill it
    // first, and once it is full the loops add nothing more.
    for (const WalkedFolder& walked : tree.folders) {
      for (const FileLine& file : walked.files) {
        if (question.preview.size() < kPreviewRows) question.preview.push_back({walked.path, file});
      }
      for (const PreviewRow& row : walked.scan.preview) {
        if (question.preview.size() < kPreviewRows) question.preview.push_back({walked.path, row.file});
      }
    }
    ListingChoice choice = ListingChoice::Cancel;
    const auto answered = askWhere(workspace, ports, question, choice);
    // A folder has no editor to go to: its Open in Editor is a Cancel.
    if (!answered) return notImported(workspace, folder, ports, ListingChoice::Cancel);
    where = *answered;
  }
  // The dialog may have moved the top: every folder moves with it.
  const std::string shift = where.top;
  // Cuts the old top off a path and resolves the rest against the new one: with a tree top of
  // /pub, /pub/games leaves /games. A top of / cuts nothing, since cutting its one character would
  // take the leading slash. This relies on every walked path beginning with tree.top.
  const auto moved = [&](const std::string& path) {
    if (tree.top == shift) return path;
    return resolveListingPath(shift, path.substr(tree.top == "/" ? 0 : tree.top.size()));
  };
  const ImportRun run = runImportTransaction(workspace, folder, ports, [&](Reconciler& reconciler) {
    ImportFlags& flags = workspace.startup.flags;
    reconciler.addSite(where.site, "");
    for (const WalkedFolder& walked : tree.folders) {
      const std::string path = moved(walked.path);
      if (walked.listing) {
        ListingPlace place;
        place.top = path;
        place.singleFolder = walked.scan.describesOneFolder();
        place.lastUpdated = walked.stamp;
        const ListingRead read = readListingInto(*walked.listing, walked.scan, place, reconciler, ports.window, flags);
        // Any other outcome ends the whole tree's import, because runImportTransaction commits
        // only a completed one; folders already written are undone as well.
        if (read.result.outcome != ImportOutcome::Completed) return read.result;
        // A listing that names nothing of its folder still says the folder is there.
        if (walked.scan.files == 0) reconciler.addListedDirectory(path, std::nullopt, walked.stamp);
      } else {
        // A refused directory sets the abort flag, so the loop below stops before its first file
        // and the check after it returns Aborted.
        if (!reconciler.addListedDirectory(path, std::nullopt, walked.stamp)) flags.abort = 1;
        for (const FileLine& file : walked.files) {
          if (flags.abort) break;
          ports.window.setStatus(std::string(texts::kFile) + file.name);
          reconciler.addFile(file);
          ports.window.yieldToWindowSystem();
        }
      }
      if (flags.abort) return ImportResult{ImportOutcome::Aborted, {}};
      ports.window.yieldToWindowSystem();
    }
    // The import ends in the tree's top directory.
    if (!tree.folders.empty()) reconciler.addListedDirectory(moved(tree.folders.front().path), std::nullopt, "");
    storeAnswers(workspace.catalogue->db(), where);
    return ImportResult{};
  });
  // Both counts come from the walk made before the transaction, and they are reported only when
  // the import was kept.
  if (run == ImportRun::Committed) sayWhatWasSkipped(ports.window, tree.skippedLines, tree.skippedFolders);
  return run;
}

}  // namespace foliot
