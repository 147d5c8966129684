/*
 * Runs the two fetches as blocking calls, each inside a scope that holds the busy guard, the
 * long-work guard and a progress window. The core function doing the transfer calls back to show
 * progress and to ask whether to stop. Messages about the result wait until that scope has closed.
 * The marked files are counted and the user asked before anything starts, whereas a listing is
 * fetched at once and its result returned to the caller.
 */
#include "gui/FetchRuns.h"

#include "core/LongWork.h"
#include "core/Workspace.h"
#include "core/fetch/MarkedFiles.h"
#include "core/fetch/Retrieval.h"
#include "core/mainwindow/ImportWhileRunning.h"
#include "core/ports/FetchQuestions.h"
#include "core/ports/Messages.h"
#include "gui/BusyScope.h"
#include "gui/FrmFetching.h"
#include "gui/RetrieveDialog.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace foliot::gui {
namespace {

constexpr const char* kNothingMarked =
    "No file is marked for retrieval. Mark files with \"Retrieve:\" on the File page or \"Mark\" on the Index page.";

// An empty string when the site has no row.
std::string siteName(SQLite::Database& db, Key site) {
  SQLite::Statement query(db, "SELECT ipname FROM site WHERE site = ?");
  query.bind(1, site);
  return query.executeStep() ? query.getColumn(0).getString() : std::string();
}

}  // namespace

void retrieveMarkedFiles(FetchPorts& ports, const std::vector<QWidget*>& windows) {
  Workspace& ws = ports.ws;
  if (!ws.catalogue) return;
  SQLite::Database& db = ws.catalogue->db();
  RetrieveQuestionText question;
  question.allMarked = countMarkedFiles(db);
  if (question.allMarked == 0) {
    ports.messages.show({kNothingMarked, "Retrieve Marked Files", MessageStyle::Ok});
    return;
  }
  // Read once, so the question and the fetch concern the same site.
  const Key site = ws.navigation.currentSite;
  question.siteMarked = countMarkedFiles(db, site);
  question.siteName = siteName(db, site);
  question.folder = lastRetrieveFolder().toStdString();
  const RetrieveAnswer answer = ports.questions.askRetrieve(question);
  // An answer without a folder counts as a cancel, and the remembered folder stays as it was.
  if (!answer.go || answer.folder.empty()) return;
  rememberRetrieveFolder(QString::fromStdString(answer.folder));
  // Declared outside the scope because it is read after the guards are gone. They go in reverse
  // order: window, work, busy.
  RetrievalReport report;
  {
    const BusyScope busy(windows, BusyScope::Cursor::Unchanged);
    const LongWork work(ws.longWorks());
    FrmFetching window("Retrieving");
    // The qualified name reaches the core function, not this one. A site key is passed only if the
    // answer limited the run to the current site.
    report = foliot::retrieveMarkedFiles(
        db, answer.folder, answer.siteOnly ? std::optional<Key>(site) : std::nullopt, ports.options,
        [&](const FetchProgress& progress) { window.showProgress(progress); },
        [&] { return window.aborted() || ws.startup.ending || (ports.stop && ports.stop()); });
    window.unload();
  }
  // Done after a stopped run as well.
  refreshLists(ws);
  ws.setOutcome(retrievalOutcome(report, answer.folder));
  const std::string summary = retrievalSummary(report);
  // When the program is ending, the outcome is still set but no message box holds it up.
  if (!summary.empty() && !ws.startup.ending) {
    ports.messages.show({summary, "Retrieve Marked Files", MessageStyle::Exclamation});
  }
}

ListingDownload fetchListing(FetchPorts& ports, const std::string& address, const std::filesystem::path& folder,
                             const std::vector<QWidget*>& windows) {
  ListingDownload download;
  {
    const BusyScope busy(windows, BusyScope::Cursor::Unchanged);
    const LongWork work(ports.ws.longWorks());
    FrmFetching window("Fetching the Listing");
    download = downloadListing(
        address, folder, ports.options, [&](const FetchProgress& progress) { window.showProgress(progress); },
        [&] { return window.aborted() || ports.ws.startup.ending || (ports.stop && ports.stop()); });
    window.unload();
  }
  // An abort is the user's own doing and gets no message; the caller finds no file and aborted
  // set.
  if (!download.file && !download.aborted) {
    ports.messages.show({"The listing could not be fetched from " + address + ": " + download.failure,
                         "Import from Address", MessageStyle::Exclamation});
  }
  return download;
}

}  // namespace foliot::gui
