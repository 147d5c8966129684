#pragma once
// The main window: the Site, Directory, File and Index pages, the status line and the menus.
// It creates the three list windows when it loads, shows them on its first activation, hides
// them while it is minimised, and closes them when it closes, which ends the program.

#include "core/base/Signal.h"
#include "core/layout/ListWindowLayout.h"
#include "core/settings/Settings.h"
#include "gui/TwipsWindow.h"

#include <QStringList>

#include <memory>

class QAction;
class QLineEdit;
class QTabWidget;

namespace foliot {
struct Workspace;
class Messages;
class EditorLauncher;
class BackgroundSearch;
}  // namespace foliot

namespace foliot::gui {

class FrmDir;
class FrmFiles;
class FrmSite;
class MainPages;

class FrmMain : public TwipsWindow {
  Q_OBJECT
 public:
  FrmMain(Workspace& ws, Messages& messages, EditorLauncher& editor, QWidget* parent = nullptr);
  ~FrmMain() override;

  // The window's load: settings, the list windows (hidden), the File tab. false when the
  // program must end (the first-run message has been shown).
  bool load();

  FrmDir* dirWindow() const { return frmDir_.get(); }
  FrmFiles* filesWindow() const { return frmFiles_.get(); }
  FrmSite* siteWindow() const { return frmSite_.get(); }
  QTabWidget* tabs() const { return tabmain_; }
  // The search over every file; its results show in the file list window.
  QLineEdit* searchField() const { return txtSearch_; }
  bool firstActivationDone() const { return !firstActivation_; }

  // Runs the first activation now if it has not run yet.
  void activateFirstTime();
  // The close of the main window and everything with it; true when it went through.
  bool unload();
  // A close has arrived during long work and waits for its end.
  bool closeWaiting() const { return closeWaiting_; }

 signals:
  void compactRequested();
  // Index files or folders to import, one after another.
  void importRequested(const QStringList& paths);
  // A listing to fetch by its address and import; the files marked for retrieval to fetch.
  void importAddressRequested();
  void retrieveRequested();
  void firstActivated();
  void unloaded();

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  TwipsSize minimumOuterTwips() const override;
  TwipsSize snappedOuterTwips(TwipsSize outer) const override { return snapMainWindow(outer); }

 private:
  void buildMenus();
  void buildSearch();
  void tabSelected(int tab);
  void showOtherWindows(bool visible);
  WindowGeometries currentGeometry() const;
  void relayout(TwipsSize outer);

  Workspace& ws_;
  Messages& messages_;
  EditorLauncher& editor_;
  QTabWidget* tabmain_;
  MainPages* pages_;
  std::unique_ptr<FrmDir> frmDir_;
  std::unique_ptr<FrmFiles> frmFiles_;
  std::unique_ptr<FrmSite> frmSite_;
  QAction* showmain_ = nullptr;
  QLineEdit* txtSearch_ = nullptr;
  std::unique_ptr<BackgroundSearch> search_;
  bool firstActivation_ = false;
  bool unloaded_ = false;
  bool closeWaiting_ = false;  // a close came during long work and follows its end
  Subscription onTexts_, onLongWorkEnded_;
};

}  // namespace foliot::gui
