#pragma once
// The progress window of an import: four counters, the status box, Abort and the show-main
// toggle. Hidden until the import reads a header.

#include "core/ports/StartupWindow.h"

#include <QElapsedTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <string>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace foliot {
struct StartupValues;
}

namespace foliot::gui {

class FrmWorking : public QWidget, public StartupWindow {
  Q_OBJECT
 public:
  explicit FrmWorking(StartupValues& values, QWidget* parent = nullptr);

  void setStatus(const std::string& text) override;
  void setCounter(ImportCounter counter, std::int64_t value) override;
  void showWindow() override;
  void yieldToWindowSystem() override;
  void showMainFlagRead() override;

  // The program's own close: hidden, back to the normal state, then gone.
  void unload();

  // Shows what the import has reported so far.
  void flush();

 signals:
  // The user pressed Abort: the import stops, and so do the imports queued behind it.
  void abortPressed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void abortClicked();
  void showMainClicked();
  void updateShowMainCaption();
  void sessionEnding();
  void waitUntilExposed();

  StartupValues& values_;
  QFrame* pnlWorking_;
  std::array<QLabel*, 4> counters_{};
  QPushButton* cmdAbort_;
  QPushButton* cmdshowmain_;
  QFrame* pnlstatus_;
  QLineEdit* txtStatus_;

  std::string pendingStatus_;
  std::array<std::int64_t, 4> pendingCounters_{};
  bool dirty_ = false;
  bool unloading_ = false;
  QElapsedTimer sinceYield_;
};

}  // namespace foliot::gui
