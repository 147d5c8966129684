#include "gui/MainSession.h"

#include "core/LongWork.h"
#include "core/Workspace.h"
#include "core/base/Basics.h"
#include "core/catalogue/SearchIndex.h"
#include "core/compaction/Compaction.h"
#include "core/mainwindow/ImportWhileRunning.h"
#include "core/ports/Messages.h"
#include "core/startup/StartupFailure.h"
#include "gui/BusyScope.h"
#include "gui/EndOfRun.h"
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

MainSession::MainSession(Workspace& ws, Messages& messages, EditorLauncher& editor)
    : ws_(ws), messages_(messages), editor_(editor) {}

MainSession::~MainSession() = default;

// Files imported since the search index last caught up join it, in a transaction of their own:
// the search finds them either way, only slower until then.
static void catchUpSearch(Workspace& ws) {
  try {
    if (ws.catalogue) catchUpSearchIndex(ws.catalogue->db());
  } catch (const std::exception&) {
    // Left for the next opening; nothing is lost.
  }
}

bool MainSession::open() {
  failed_ = false;
  catchUpSearch(ws_);
  main_ = std::make_unique<FrmMain>(ws_, messages_, editor_);
  connect(main_.get(), &FrmMain::unloaded, this, [this] {
    if (compacting_) return;
    // The run is ending: what still waits is not imported.
    waiting_.clear();
    emit finished();
  });
  // Queued: the main window that asks is closed and replaced, after its menu has returned.
  connect(main_.get(), &FrmMain::compactRequested, this, &MainSession::compact, Qt::QueuedConnection);
  connect(main_.get(), &FrmMain::importRequested, this, &MainSession::importFiles, Qt::QueuedConnection);
  try {
    if (!main_->load()) return false;
  } catch (const std::exception& e) {
    // The settings or the first lists could not be read (another program may hold the catalogue):
    // said, and the program ends instead of being aborted.
    main_.reset();
    failed_ = true;
    messages_.show({failureMessage(e, ws_.catalogue ? ws_.catalogue->path() : ws_.startup.cataloguePath), {},
                    MessageStyle::Exclamation});
    return false;
  }
  main_->show();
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
    const LongWork work(ws_);
    while (!waiting_.empty() && !ending_) {
      if (waiting_.front().empty()) {
        waiting_.pop_front();
        continue;
      }
      const std::string path = std::move(waiting_.front().front());
      waiting_.front().pop_front();
      bool aborted = false;
      FrmWorking working(ws_.startup);
      connect(&working, &FrmWorking::abortPressed, this, [&aborted] { aborted = true; });
      StartupPorts ports{messages_, working, editor_, listings_};
      if (importWhileRunning(ws_, path, ports) == ImportRun::Committed) catchUpSearch(ws_);
      working.unload();
      if (aborted && !waiting_.empty()) waiting_.pop_front();
    }
  }
  emit imported();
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
  main_->close();
  main_.reset();
  QCoreApplication::processEvents();
  if (const auto failure = compactCatalogue(ws_)) {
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
