#include "gui/MainSession.h"

#include "core/Workspace.h"
#include "core/catalogue/Compaction.h"
#include "core/import/ImportTexts.h"
#include "core/ports/Messages.h"
#include "core/mainwindow/ImportWhileRunning.h"
#include "core/search/SearchIndex.h"
#include "gui/BusyScope.h"
#include "gui/FrmDir.h"
#include "gui/FrmFiles.h"
#include "gui/FrmMain.h"
#include "gui/FrmSite.h"
#include "gui/FrmWorking.h"

#include <QCoreApplication>

namespace foliot::gui {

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
  catchUpSearch(ws_);
  main_ = std::make_unique<FrmMain>(ws_, messages_, editor_);
  connect(main_.get(), &FrmMain::unloaded, this, [this] {
    if (!compacting_) emit finished();
  });
  // Queued: the main window that asks is closed and replaced, after its menu has returned.
  connect(main_.get(), &FrmMain::compactRequested, this, &MainSession::compact, Qt::QueuedConnection);
  connect(main_.get(), &FrmMain::importRequested, this, &MainSession::importFile, Qt::QueuedConnection);
  if (!main_->load()) return false;
  main_->show();
  return true;
}

void MainSession::importFile(const QString& path) {
  if (!main_) return;
  {
    // The progress window's Abort must answer: no wait cursor.
    const BusyScope busy({main_.get(), main_->dirWindow(), main_->filesWindow(), main_->siteWindow()},
                         BusyScope::Cursor::Unchanged);
    FrmWorking working(ws_.startup);
    StartupPorts ports{messages_, working, editor_, listings_};
    if (importWhileRunning(ws_, path.toStdString(), ports) == ImportRun::Committed) catchUpSearch(ws_);
    working.unload();
  }
  emit imported();
}

void MainSession::compact() {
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
  if (!ws_.catalogue || !open()) {
    emit finished();
    return;
  }
  emit reopened();
}

}  // namespace foliot::gui
