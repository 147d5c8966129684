#include "gui/MainSession.h"

#include "core/LongWork.h"
#include "core/Workspace.h"
#include "core/catalogue/Compaction.h"
#include "core/import/ImportTexts.h"
#include "core/ports/Messages.h"
#include "core/mainwindow/ImportWhileRunning.h"
#include "core/search/SearchIndex.h"
#include "gui/EndOfRun.h"
#include "gui/FrmDir.h"
#include "gui/FrmFiles.h"
#include "gui/FrmMain.h"
#include "gui/FrmSite.h"
#include "gui/FrmWorking.h"

#include <QCoreApplication>
#include <QTimer>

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
  std::vector<QWidget*> windows{main_.get(), main_->dirWindow(), main_->filesWindow(), main_->siteWindow()};
  for (QWidget* w : windows) w->setEnabled(false);
  {
    const LongWork work(ws_);
    FrmWorking working(ws_.startup);
    StartupPorts ports{messages_, working, editor_, listings_};
    if (importWhileRunning(ws_, path.toStdString(), ports) == ImportRun::Committed) catchUpSearch(ws_);
    working.unload();
  }
  for (QWidget* w : windows) w->setEnabled(true);
  emit imported();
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
}

}  // namespace foliot::gui
