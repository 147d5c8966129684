#include "gui/MainSession.h"

#include "core/LongWork.h"
#include "core/Workspace.h"
#include "core/base/Basics.h"
#include "core/catalogue/SearchIndex.h"
#include "core/compaction/Compaction.h"
#include "core/mainwindow/ImportWhileRunning.h"
#include "core/OutcomeTexts.h"
#include "core/mainwindow/SearchCatchUp.h"
#include "core/ports/FetchQuestions.h"
#include "core/ports/Messages.h"
#include "core/startup/StartupFailure.h"
#include "gui/BusyScope.h"
#include "gui/EndOfRun.h"
#include "gui/FetchRuns.h"
#include "gui/FrmDir.h"
#include "gui/FrmFiles.h"
#include "gui/FrmMain.h"
#include "gui/FrmSite.h"
#include "gui/FrmWorking.h"

#include <QApplication>
#include <QTimer>

#include <sqlite3.h>

namespace foliot::gui {
namespace {
constexpr int kBusyRetryMs = 200;
}  // namespace

// Files imported since the search index last caught up join it off the window's thread, in
// parts of their own: a search finds them either way, only slower until then.
MainSession::MainSession(Workspace& ws, Messages& messages, EditorLauncher& editor)
    : ws_(ws),
      messages_(messages),
      editor_(editor),
      catchUp_(std::make_unique<SearchCatchUp>(ws.handle(), ws.window(), [this](std::function<void()> call) {
        QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
      })) {}

// The catch-up ends before the catalogue closes.
MainSession::~MainSession() { catchUp_->stop(); }

bool MainSession::catchingUp() const { return catchUp_->busy(); }

bool MainSession::open() {
  failed_ = false;
  main_ = std::make_unique<FrmMain>(ws_, messages_, editor_);
  connect(main_.get(), &FrmMain::unloaded, this, [this] {
    if (compacting_) return;
    catchUp_->stop();
    // The run is ending: what still waits is not imported.
    waiting_.clear();
    emit finished();
  });
  // Queued: the main window that asks is closed and replaced, after its menu has returned.
  connect(main_.get(), &FrmMain::compactRequested, this, &MainSession::compact, Qt::QueuedConnection);
  connect(main_.get(), &FrmMain::importRequested, this, &MainSession::importFiles, Qt::QueuedConnection);
  connect(main_.get(), &FrmMain::importAddressRequested, this, &MainSession::importAddress, Qt::QueuedConnection);
  connect(main_.get(), &FrmMain::retrieveRequested, this, &MainSession::retrieveMarked, Qt::QueuedConnection);
  try {
    if (!main_->load()) return false;
  } catch (const std::exception& e) {
    // The settings or the first lists could not be read (another program may hold the catalogue):
    // said, and the program ends instead of being aborted.
    main_.reset();
    failed_ = true;
    messages_.show({failureMessage(e, ws_.catalogue ? ws_.catalogue->path() : ws_.startup.cataloguePath),
                    {},
                    MessageStyle::Exclamation});
    return false;
  }
  main_->show();
  catchUp_->start();
  return true;
}

void MainSession::importFiles(const QStringList& paths) {
  std::vector<std::string> files;
  for (const QString& path : paths) files.push_back(path.toStdString());
  importPaths(std::move(files));
}

void MainSession::importPaths(std::vector<std::string> paths) {
  if (paths.empty()) return;
  waiting_.emplace_back(std::make_move_iterator(paths.begin()), std::make_move_iterator(paths.end()));
  runImports();
}

namespace {
// Imports run one at a time; a failure inside one must not leave the queue stopped for good.
class ImportingScope {
 public:
  explicit ImportingScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~ImportingScope() { flag_ = false; }
  ImportingScope(const ImportingScope&) = delete;
  ImportingScope& operator=(const ImportingScope&) = delete;

 private:
  bool& flag_;
};
}  // namespace

// Long work of the windows' own (a keyword refresh, a purge) holds a transaction and yields to
// the window system, and a modal dialog waits for its user: an import arriving then waits.
static bool windowsBusy(Workspace& ws) {
  if (QApplication::activeModalWidget()) return true;
  return ws.catalogue && sqlite3_get_autocommit(ws.catalogue->db().getHandle()) == 0;
}

void MainSession::runImports() {
  // An import yields to the window system, where more can arrive: it joins the queue.
  if (importing_ || compacting_ || !main_ || waiting_.empty()) return;
  if (windowsBusy(ws_)) {
    QTimer::singleShot(kBusyRetryMs, this, &MainSession::runImports);
    return;
  }
  {
    // The progress window's Abort must answer: no wait cursor.
    const BusyScope busy({main_.get(), main_->dirWindow(), main_->filesWindow(), main_->siteWindow()},
                         BusyScope::Cursor::Unchanged);
    const ImportingScope importing(importing_);
    // A close that arrives meanwhile waits for the queue to end.
    const LongWork work(ws_.longWorks());
    while (!waiting_.empty() && !ending_) {
      if (waiting_.front().empty()) {
        waiting_.pop_front();
        continue;
      }
      const std::string path = std::move(waiting_.front().front());
      waiting_.front().pop_front();
      if (!importOne(path, nullptr) && !waiting_.empty()) waiting_.pop_front();
    }
  }
  emit imported();
}

bool MainSession::importOne(const std::string& path, const ListingOrigin* origin) {
  bool aborted = false;
  FrmWorking working(ws_.startup);
  connect(&working, &FrmWorking::abortPressed, this, [&aborted] { aborted = true; });
  StartupPorts ports{messages_, working, editor_, listings_};
  ports.origin = origin;
  if (importWhileRunning(ws_, path, ports) == ImportRun::Committed) catchUp_->start();
  working.unload();
  return !aborted;
}

bool MainSession::busy() const { return importing_ || compacting_ || ending_ || !main_ || windowsBusy(ws_); }

std::vector<QWidget*> MainSession::windows() const {
  return {main_.get(), main_->dirWindow(), main_->filesWindow(), main_->siteWindow()};
}

void MainSession::importAddress() {
  if (busy() || !fetchQuestions_) return;
  const auto address = fetchQuestions_->askAddress();
  if (!address || busy()) return;
  FetchPorts ports{ws_, messages_, *fetchQuestions_, fetchOptions_, [this] { return main_ && main_->closeWaiting(); }};
  const DownloadFolder folder;
  ListingDownload download;
  {
    const ImportingScope importing(importing_);
    download = fetchListing(ports, *address, folder.path(), windows());
  }
  if (!download.file || ending_) {
    if (download.aborted) ws_.setOutcome(" The fetch of " + *address + " was aborted; nothing was imported.");
    emit imported();
    return;
  }
  {
    const BusyScope busy(windows(), BusyScope::Cursor::Unchanged);
    const ImportingScope importing(importing_);
    const LongWork work(ws_.longWorks());
    importOne(download.file->string(), &download.origin);
    // The status line names the address, not the temporary file.
    if (!ws_.texts.outcome.empty()) ws_.setOutcome(importedText(*address, ws_.counters));
  }
  emit imported();
  runImports();
}

void MainSession::retrieveMarked() {
  if (busy() || !fetchQuestions_) return;
  FetchPorts ports{ws_, messages_, *fetchQuestions_, fetchOptions_, [this] { return main_ && main_->closeWaiting(); }};
  {
    // What arrives meanwhile (a file handed over, a drop) waits for the end of the fetch.
    const ImportingScope importing(importing_);
    retrieveMarkedFiles(ports, windows());
  }
  emit retrieved();
  runImports();
}

void MainSession::comeToFront() {
  if (!main_) return;
  if (main_->isMinimized()) main_->showNormal();
  main_->raise();
  main_->activateWindow();
}

void MainSession::end() {
  ending_ = true;
  ws_.startup.endSoon();
  endModalDialogs();
  // Queued: a dialog just closed leaves its event loop first.
  if (main_) QTimer::singleShot(0, main_.get(), &FrmMain::close);
}

void MainSession::compact() {
  if (ending_) return;
  compacting_ = true;
  catchUp_->stop();
  main_->close();
  main_.reset();
  QCoreApplication::processEvents();
  if (const auto failure = compactCatalogue(ws_.handle(), ws_.data, ws_.texts, ws_.startup.cataloguePath)) {
    std::string text = "The catalogue could not be compacted; it is as it was and still in use.";
    text += texts::kLineBreak;
    text += *failure;
    messages_.show({text, {}, MessageStyle::Exclamation});
  }
  QCoreApplication::processEvents();
  compacting_ = false;
  // The settings were saved when the windows closed for the compaction.
  if (ending_ || !ws_.catalogue || !open()) {
    emit finished();
    return;
  }
  emit reopened();
  runImports();
}

}  // namespace foliot::gui
