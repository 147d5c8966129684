#pragma once
// The main window's Index page: the keyword list, the word field, the matches and the two
// refreshes with their gauge.

#include "core/base/Signal.h"
#include "core/ports/WorkProgress.h"

#include <QElapsedTimer>
#include <QObject>

#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QProgressBar;
class QWidget;

namespace foliot {
struct Workspace;
class Messages;
}  // namespace foliot

namespace foliot::gui {

class DataGrid;

class IndexPage : public QObject, public WorkProgress {
  Q_OBJECT
 public:
  // page: the page panel; window: the main window, disabled while the work runs.
  IndexPage(Workspace& ws, Messages& messages, QWidget* page, QWidget* window);

  QWidget* matchesGrid() const;
  QWidget* matchesPanel() const;
  QLineEdit* wordField() const { return txtIndexWord_; }

  void setGauge(bool visible, std::int64_t maximum, std::int64_t value) override;
  void yieldToWindowSystem() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The main window takes no input while f runs; the list windows stay usable. A failure is
  // told with what, once the window is usable again.
  template <typename F>
  void busy(const char* what, F&& f);
  void showTexts();
  // Stores the typed word when it changed since the field was entered or last saved.
  void saveWord();
  void tell(const std::optional<std::string>& text);

  Workspace& ws_;
  Messages& messages_;
  QWidget* window_;
  DataGrid* grdIndex_;
  DataGrid* grdMatches_;
  QProgressBar* gagIndex_;
  QLabel* pnlmatches_;
  QLineEdit* txtIndexWord_;
  bool wordChanged_ = false;
  QElapsedTimer sinceYield_;
  Subscription onTexts_, onIndexCurrent_;
};

}  // namespace foliot::gui
