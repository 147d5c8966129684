#pragma once
// The progress window of a fetch, in the style of the import's: files done of all, bytes
// received, the rate, failures so far, the names on their way, and Abort, which stops the
// fetch and keeps the partial files for the next run.

#include "core/fetch/Transfer.h"

#include <QElapsedTimer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace foliot::gui {

class FrmFetching : public QWidget {
  Q_OBJECT
 public:
  explicit FrmFetching(const QString& title, QWidget* parent = nullptr);

  // Shows the progress and lets the window system run, at most every few milliseconds.
  void showProgress(const FetchProgress& progress);
  bool aborted() const { return aborted_; }
  void abort();
  // The program's own close.
  void unload();

 signals:
  void abortPressed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void update(const FetchProgress& progress);

  QLabel* done_;
  QLabel* bytes_;
  QLabel* rate_;
  QLabel* failed_;
  QPushButton* cmdAbort_;
  QLineEdit* txtStatus_;
  bool aborted_ = false;
  bool unloading_ = false;
  QElapsedTimer sinceYield_;
};

}  // namespace foliot::gui
