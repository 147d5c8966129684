/*
 * Times what a user waits for, as a filter that sees the application's events before their
 * receivers do. An input leaves its name in the pending texts and starts the timers; a later paint
 * of the grid or the search field writes a line for what is pending there and clears it, so that
 * further paints add nothing. A click waits only for the grid's next paint, a key for all three
 * ends.
 */
#include "PaintLog.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QTableView>

void PaintLog::installIfAsked() {
  const QString path = qEnvironmentVariable("FOLIOT_PAINT_LOG");
  if (path.isEmpty()) return;
  qApp->installEventFilter(new PaintLog(path));
}

PaintLog::PaintLog(const QString& path) : QObject(qApp), file_(path) {
  file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

QString PaintLog::milliseconds(const QElapsedTimer& since) {
  // Nanoseconds to milliseconds: 12,500,000 gives "12.50".
  return QString::number(static_cast<double>(since.nsecsElapsed()) / 1e6, 'f', 2);
}

void PaintLog::write(const QString& line) {
  file_.write(line.toUtf8());
  file_.flush();
}

bool PaintLog::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
      // From the window system; the same event offered to a widget's parents, or to the window
      // before the widget, keeps its time stamp and is timed from its first offer. A later one
      // restarts the timing: a key that opened a menu painted nothing in the grid.
      if (event->spontaneous() && watched->isWidgetType()) {
        const auto* input = static_cast<QInputEvent*>(event);
        const QString what = event->type() == QEvent::KeyPress
                                 ? "key " + QKeySequence(static_cast<QKeyEvent*>(event)->keyCombination()).toString()
                                 : QString("click");
        if (what_.isEmpty() || input->timestamp() != stamp_ || what != what_) {
          if (event->type() == QEvent::KeyPress) {
            fieldWhat_ = what;
            shownWhat_ = what;
            // Until the grid has painted once there is no window to ask; the title is then empty,
            // and the first paint under a non-empty one counts as the change.
            shownTitle_ = grid_ ? grid_->window()->windowTitle() : QString();
            fieldSince_.start();
          }
          what_ = what;
          stamp_ = input->timestamp();
          since_.start();
        }
      }
      break;
    case QEvent::Paint: {
      // A table view paints in its viewport, a child widget, so the grid is found as the
      // receiver's parent.
      auto* grid = watched->parent() && watched->parent()->objectName() == "grdfiles"
                       ? qobject_cast<QTableView*>(watched->parent())
                       : nullptr;
      const int rows = grid && grid->model() ? grid->model()->rowCount() : 0;
      if (grid) grid_ = grid;
      if (grid && !what_.isEmpty()) {
        write(QString("%1\t%2\t%3\n").arg(what_).arg(milliseconds(since_)).arg(rows));
        what_.clear();
      }
      if (grid && !shownWhat_.isEmpty() && grid->window()->windowTitle() != shownTitle_) {
        write(QString("shown %1\t%2\t%3\n").arg(shownWhat_).arg(milliseconds(fieldSince_)).arg(rows));
        shownWhat_.clear();
      }
      if (!fieldWhat_.isEmpty() && watched->objectName() == "txtSearch") {
        write(QString("field %1\t%2\n").arg(fieldWhat_).arg(milliseconds(fieldSince_)));
        fieldWhat_.clear();
      }
      break;
    }
    default: break;
  }
  // False lets the event go on to its receiver; a logged time therefore ends where the painting
  // begins.
  return false;
}
