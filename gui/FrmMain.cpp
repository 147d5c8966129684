#include "gui/FrmMain.h"

#include "core/Workspace.h"
#include "core/base/Basics.h"
#include "core/editor/LaunchEditor.h"
#include "core/exports/Exports.h"
#include "core/filelist/BackgroundSearch.h"
#include "core/layout/FirstScreenLayout.h"
#include "core/mainwindow/ImportWhileRunning.h"
#include "core/mainwindow/MainWindowData.h"
#include "core/ports/Messages.h"
#include "gui/FileDrop.h"
#include "gui/FrmDir.h"
#include "gui/FrmEdit.h"
#include "gui/FrmFiles.h"
#include "gui/FileDialog.h"
#include "gui/FrmSite.h"
#include "gui/IndexFileChooser.h"
#include "gui/MainPages.h"
#include "gui/NavBar.h"
#include "gui/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QTimer>
#include <QMenuBar>
#include <QTabWidget>

namespace foliot::gui {

FrmMain::FrmMain(Workspace& ws, Messages& messages, EditorLauncher& editor, QWidget* parent)
    : TwipsWindow(parent), ws_(ws), messages_(messages), editor_(editor) {
  setObjectName("frmMain");
  setWindowTitle("Foliot");
  QPalette grey = palette();
  grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
  setPalette(grey);
  setAutoFillBackground(true);
  auto* central = new QWidget(this);
  setCentralWidget(central);
  tabmain_ = new QTabWidget(central);
  tabmain_->setObjectName("tabmain");
  tabmain_->setGeometry(twipsRect(120, 120, 6495, 5415, this));
  pages_ = new MainPages(ws_, messages_, tabmain_);
  qApp->installEventFilter(new FileDropToWindow(this));
  buildMenus();
  buildSearch();
  // Long lists show their first page at once and learn their length from this counter.
  ws_.data.counter = std::make_shared<ListCounter>(
      [this](std::function<void()> call) { QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection); });
  onTexts_ = ws_.textsSignal.connect([this] {
    QLineEdit* status = pages_->status();
    const QString text = QString::fromStdString(ws_.texts.status);
    if (status->text() != text) {
      status->setText(text);
      // Long work (a purge of half a million files) follows its status at once, without the
      // window system between: the status is painted now, so that it says what is happening.
      if (status->isVisible()) status->repaint();
    }
    // A change of directory or order ended the search: the field says so.
    if (ws_.texts.searchTerm.empty() && !txtSearch_->text().isEmpty() && !search_->waiting()) txtSearch_->clear();
  });
  onLongWorkEnded_ = ws_.longWorkEnded.connect([this] {
    // Queued: the work's own caller finishes first, with the window it expects.
    if (closeWaiting_) QTimer::singleShot(0, this, &FrmMain::close);
  });
  connect(tabmain_, &QTabWidget::currentChanged, this, &FrmMain::tabSelected);
  // The desktop session ends: the main window closes as its user would close it.
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { close(); });
  setTwipsGeometry(designGeometry().main);
}

FrmMain::~FrmMain() {
  // Its counts are posted to this window: none may come after it.
  ws_.data.counter.reset();
}

void FrmMain::buildMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  QAction* import = file->addAction("&Import Index...");
  import->setObjectName("ImportIndex");
  import->setShortcut(QKeySequence::Open);
  connect(import, &QAction::triggered, this, [this] {
    const QStringList files = chooseIndexFiles(this);
    if (!files.isEmpty()) emit importRequested(files);
  });
  // A mirror or CD folder whose directories hold listings is one import.
  QAction* importFolder = file->addAction("Import &Folder...");
  importFolder->setObjectName("ImportFolder");
  connect(importFolder, &QAction::triggered, this, [this] {
    const QString path = FileDialog::getExistingDirectory(this, "Import Folder");
    if (!path.isEmpty()) emit importRequested({path});
  });
  QAction* importAddress = file->addAction("Import from &Address...");
  importAddress->setObjectName("ImportAddress");
  connect(importAddress, &QAction::triggered, this, &FrmMain::importAddressRequested);
  struct Export {
    const char* name;
    const char* caption;
    const char* filter;
    std::optional<std::string> (*write)(Workspace&, const std::string&);
  };
  for (const Export& e : {Export{"Export", "&Export...", "CSV files (*.csv)",
                                 [](Workspace&ws, const std::string&path) {
                                   return exportFileListCsv(ws.data.filesList, ws.fileListMode, ws.window(), path);
                                 }},
                          Export{"ExportRetrieve", "Export Re&trieve List...", "Text files (*.txt)",
                                 [](Workspace&ws, const std::string&path) {
                                   return exportRetrieveList(ws.catalogue->db(), ws.window(), path);
                                 }}}) {
    QAction* action = file->addAction(e.caption);
    action->setObjectName(e.name);
    connect(action, &QAction::triggered, this, [this, e] {
      const QString path =
          FileDialog::getSaveFileName(this, QString(e.caption).remove('&').remove("..."), {}, e.filter);
      if (path.isEmpty()) return;
      if (const auto failure = e.write(ws_, path.toStdString())) {
        messages_.show({"The export could not be written: " + *failure, {}, MessageStyle::Exclamation});
      }
    });
  }
  QAction* retrieve = file->addAction("&Retrieve Marked Files...");
  retrieve->setObjectName("RetrieveMarked");
  connect(retrieve, &QAction::triggered, this, &FrmMain::retrieveRequested);
  QAction* comp = file->addAction("&Compact Database");
  comp->setObjectName("Comp");
  file->addSeparator();
  QAction* quit = file->addAction("E&xit");
  quit->setObjectName("Exit");
  quit->setShortcut(QKeySequence::Quit);
  connect(quit, &QAction::triggered, this, &FrmMain::close);
  connect(comp, &QAction::triggered, this, [this] {
    if (messages_.ask(
            {"I have shut things down to compact the database.  Go ahead?", "Compact Database", MessageStyle::YesNo})) {
      emit compactRequested();
    }
  });

  QMenu* options = menuBar()->addMenu("&Options");
  QAction* fileEdit = options->addAction("&File Editor");
  fileEdit->setObjectName("FileEdit");
  connect(fileEdit, &QAction::triggered, this, [this] {
    FrmEdit dialog(ws_, this);
    dialog.exec();
  });
  showmain_ = options->addAction("&Show Main on Retrieve");
  showmain_->setObjectName("showmain");
  showmain_->setCheckable(true);
  connect(showmain_, &QAction::toggled, this, [this](bool checked) { ws_.showMainChecked = checked; });

  QMenu* window = menuBar()->addMenu("&Window");
  QAction* refresh = window->addAction("&Refresh Lists");
  refresh->setObjectName("RefreshLists");
  refresh->setShortcut(QKeySequence::Refresh);
  refresh->setShortcutContext(Qt::ApplicationShortcut);
  connect(refresh, &QAction::triggered, this, [this] { refreshLists(ws_); });
  QAction* find = window->addAction("F&ind...");
  find->setObjectName("Find");
  find->setShortcut(QKeySequence::Find);
  find->setShortcutContext(Qt::ApplicationShortcut);
  connect(find, &QAction::triggered, this, [this] {
    showNormal();
    raise();
    activateWindow();
    txtSearch_->setFocus(Qt::ShortcutFocusReason);
    txtSearch_->selectAll();
  });
  window->addSeparator();
  struct Item {
    const char* name;
    const char* caption;
    ListWindow* (FrmMain::*target)() const;
  };
  const auto dir = [](const FrmMain* m) -> ListWindow* { return m->frmDir_.get(); };
  const auto files = [](const FrmMain* m) -> ListWindow* { return m->frmFiles_.get(); };
  const auto site = [](const FrmMain* m) -> ListWindow* { return m->frmSite_.get(); };
  const std::pair<const char*, const char*> names[] = {
      {"Showsite", "&Site"}, {"showdir", "&Directory"}, {"Showfiles", "&Files"}};
  const std::function<ListWindow*(const FrmMain*)> targets[] = {site, dir, files};
  for (int i = 0; i < 3; ++i) {
    QAction* action = window->addAction(names[i].second);
    action->setObjectName(names[i].first);
    connect(action, &QAction::triggered, this, [this, target = targets[i]] {
      if (ListWindow* w = target(this)) w->showNormally();
    });
  }
  QAction* launch = window->addAction("&File Editor");
  launch->setObjectName("LaunchFE");
  connect(launch, &QAction::triggered, this,
          [this] { launchEditor(ws_.startup.editorCommand, ws_.startup.commandLineFile, editor_, messages_); });
}

void FrmMain::buildSearch() {
  // In the menu bar's corner: results as the user types, in the file list window.
  txtSearch_ = new QLineEdit(this);
  txtSearch_->setObjectName("txtSearch");
  txtSearch_->setPlaceholderText("Search all files");
  txtSearch_->setClearButtonEnabled(true);
  txtSearch_->setMinimumWidth(toPixels(2400, this));
  menuBar()->setCornerWidget(txtSearch_, Qt::TopRightCorner);
  // No typing delay: each keystroke stops the reading of the last one, which costs nothing here.
  search_ = std::make_unique<BackgroundSearch>(ws_, [this](std::function<void()> call) {
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
  });
  connect(txtSearch_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (frmFiles_ && !text.isEmpty()) frmFiles_->showNormally();
    search_->search(text.toStdString());
  });
}

bool FrmMain::load() {
  ws_.attachDataSources();
  connectDataSources(ws_);
  WindowGeometries geometry;
  if (loadSettings(ws_, messages_, geometry) == SettingsLoad::EndProgram) return false;
  // Until a run has stored where its user put them, the windows share the screen; the prepared
  // row itself is left as it is, and the first close stores what was laid out.
  if (holdsPreparedGeometry(geometry)) geometry = layoutFirstScreen(availableTwips(this), geometry, toTwips(2, this));
  showmain_->setChecked(ws_.showMainChecked);

  // Created hidden in this order; the directory window's load is the first change of directory.
  frmDir_ = std::make_unique<FrmDir>(ws_);
  frmDir_->setTwipsGeometry(geometry.dir);
  frmDir_->load();
  frmFiles_ = std::make_unique<FrmFiles>(ws_, messages_);
  frmFiles_->setTwipsGeometry(geometry.files);
  setTwipsGeometry(geometry.main);
  frmSite_ = std::make_unique<FrmSite>(ws_);
  for (TwipsWindow* w : {static_cast<TwipsWindow*>(this), static_cast<TwipsWindow*>(frmDir_.get()),
                         static_cast<TwipsWindow*>(frmFiles_.get()), static_cast<TwipsWindow*>(frmSite_.get())}) {
    connect(w, &TwipsWindow::filesDropped, this, &FrmMain::importRequested);
  }
  frmSite_->setTwipsGeometry(geometry.site);
  if (!frmSite_->load(messages_)) return false;

  tabmain_->setCurrentIndex(kFileTab);
  ws_.mainTab = kFileTab;
  pages_->moveStatusTo(kFileTab);
  pages_->fileBar()->attach(frmFiles_->navBar()->source());
  pages_->siteBar()->attach(frmSite_->navBar()->source());
  firstActivation_ = true;
  return true;
}

void FrmMain::activateFirstTime() {
  if (!firstActivation_) return;
  frmSite_->show();
  frmDir_->show();
  frmFiles_->show();
  loadMainWindowData(ws_);
  firstActivation_ = false;
  emit firstActivated();
}

bool FrmMain::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) activateFirstTime();
  if (event->type() == QEvent::Show && firstActivation_) {
    // Where the window system activates no window (offscreen, some desktops), the first
    // activation still runs once the window shows.
    QTimer::singleShot(0, this, &FrmMain::activateFirstTime);
  }
  return TwipsWindow::event(event);
}

void FrmMain::tabSelected(int tab) {
  pages_->moveStatusTo(tab);
  ws_.mainTab = tab;
  selectMainTab(ws_, tab);
}

void FrmMain::showOtherWindows(bool visible) {
  for (ListWindow* w : {static_cast<ListWindow*>(frmSite_.get()), static_cast<ListWindow*>(frmDir_.get()),
                        static_cast<ListWindow*>(frmFiles_.get())}) {
    if (w) w->setVisible(visible);
  }
}

void FrmMain::resizeEvent(QResizeEvent* event) {
  TwipsWindow::resizeEvent(event);
  if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) {
    showOtherWindows(false);
    return;
  }
  if (!firstActivation_ && frmDir_) showOtherWindows(true);
  const TwipsSize outer = outerTwips();
  const TwipsSize snapped = snapMainWindow(outer);
  if (toPixels(snapped.width, this) > width() + frameExtent(this).width()) {
    setOuterTwips(snapped);
    return;  // the resize that follows lays the window out
  }
  relayout(outer);
}

void FrmMain::changeEvent(QEvent* event) {
  TwipsWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !frmDir_) return;
  if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) {
    showOtherWindows(false);
  } else if (!firstActivation_) {
    showOtherWindows(true);
  }
}

// Only the width has a minimum: the snap leaves a low window as it is.
TwipsSize FrmMain::minimumOuterTwips() const { return {kMainWindowMinimumWidth, 0}; }

void FrmMain::relayout(TwipsSize outer) {
  const MainWindowLayout layout = layoutMainWindow(outer);
  tabmain_->resize(toPixels(layout.tabs.width, this), std::max(1, toPixels(layout.tabs.height, this)));
  pages_->apply(layout);
}

WindowGeometries FrmMain::currentGeometry() const {
  WindowGeometries g;
  g.main = twipsGeometry();
  g.dir = frmDir_->twipsGeometry();
  g.files = frmFiles_->twipsGeometry();
  g.site = frmSite_->twipsGeometry();
  return g;
}

bool FrmMain::unload() {
  if (unloaded_) return true;
  if (!frmDir_) {
    unloaded_ = true;
    return true;
  }
  // A field being edited is saved as its leaving would save it.
  if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
  const WindowGeometries geometry = currentGeometry();
  hide();
  showOtherWindows(false);
  // The close goes through whatever happens to the save: a window that cannot close would
  // leave the program running with nothing on the screen.
  try {
    saveSettings(ws_, geometry);
  } catch (const std::exception& e) {
    messages_.show({std::string("The window places and the current directory could not be saved.") +
                        std::string(texts::kLineBreak) + e.what(),
                    {},
                    MessageStyle::Exclamation});
  }
  frmDir_->unload();
  frmFiles_->unload();
  frmSite_->unload();
  unloaded_ = true;
  emit unloaded();
  return true;
}

void FrmMain::closeEvent(QCloseEvent* event) {
  if (ws_.longWork > 0) {
    // The work's transaction is still open: the settings could not be saved inside it.
    closeWaiting_ = true;
    event->ignore();
    return;
  }
  closeWaiting_ = false;
  unload();
  event->accept();
}

}  // namespace foliot::gui
