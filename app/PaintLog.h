#pragma once
// FOLIOT_PAINT_LOG names a file that receives, for each key press or mouse click the window
// system delivers, the milliseconds until the file list's grid next paints, with the rows its
// list then holds ("key Return<TAB>12.50<TAB>40"); for each key press, the milliseconds until the
// grid first paints under another title of its window than at the key, when a search's matches
// show ("shown key R<TAB>48.20<TAB>40"), and until the search field next paints ("field key
// Z<TAB>3.10"): how a benchmark under a real X server sees what its user waits for.

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QPointer>

class PaintLog : public QObject {
 public:
  // Installed on the application when the variable is set; nothing otherwise.
  static void installIfAsked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit PaintLog(const QString& path);
  static QString milliseconds(const QElapsedTimer& since);
  void write(const QString& line);

  QFile file_;
  QElapsedTimer since_;
  QString what_;  // the event waiting for the grid's paint; empty when none
  quint64 stamp_ = 0;
  QElapsedTimer fieldSince_;
  QString fieldWhat_;  // the key waiting for the search field's paint; empty when none
  QString shownWhat_;  // the key waiting for the grid's paint under another title
  QString shownTitle_;
  QPointer<QWidget> grid_;  // the file list's grid, once it painted
};
