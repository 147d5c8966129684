#pragma once
// The four pages of the main window's tab strip and the status line, laid out in twips.

#include "core/base/Signal.h"
#include "core/layout/ListWindowLayout.h"

#include <QObject>

#include <vector>

class QFrame;
class QLineEdit;
class QTabWidget;
class QWidget;

namespace foliot {
struct Workspace;
class Messages;
}  // namespace foliot

namespace foliot::gui {

class IndexPage;
class NavBar;
class StatusOutcome;

class MainPages : public QObject {
  Q_OBJECT
 public:
  MainPages(Workspace& ws, Messages& messages, QTabWidget* tabs);

  QLineEdit* status() const { return status_; }
  StatusOutcome* outcome() const { return outcome_; }
  NavBar* siteBar() const { return dataltsite_; }
  NavBar* fileBar() const { return dataltfile_; }

  // The status line stands on the page of the selected tab.
  void moveStatusTo(int tab);
  // Widths that follow the window, by their layout tag.
  void apply(const MainWindowLayout& layout);

 private:
  QWidget* page(int tab, const char* panelName);
  QFrame* fieldPanel(QWidget* page, const char* name, int left, int top, int height);
  void buildSitePage();
  void buildDirectoryPage();
  void buildFilePage();
  void buildIndexPage();

  Workspace& ws_;
  Messages& messages_;
  QTabWidget* tabs_;
  std::vector<QWidget*> pagePanels_;   // tag "Panel", with pnlStatus
  std::vector<QWidget*> rightPanels_;  // tag "Right"
  std::vector<QWidget*> fillers_;      // fields that fill their panel
  QFrame* pnlStatus_ = nullptr;
  QLineEdit* status_ = nullptr;
  StatusOutcome* outcome_ = nullptr;
  NavBar* dataltsite_ = nullptr;
  NavBar* dataltfile_ = nullptr;
  QWidget* grdMatches_ = nullptr;
  QWidget* pnlmatches_ = nullptr;
  IndexPage* indexPage_ = nullptr;
  Subscription onTexts_, onOutcome_;
};

}  // namespace foliot::gui
