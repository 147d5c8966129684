#include "PaintLog.h"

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
          what_ = what;
          stamp_ = input->timestamp();
          since_.start();
        }
      }
      break;
    case QEvent::Paint:
      if (!what_.isEmpty() && watched->parent() && watched->parent()->objectName() == "grdfiles" &&
          qobject_cast<QTableView*>(watched->parent())) {
        const QString line =
            QString("%1\t%2\n").arg(what_).arg(static_cast<double>(since_.nsecsElapsed()) / 1e6, 0, 'f', 2);
        file_.write(line.toUtf8());
        file_.flush();
        what_.clear();
      }
      break;
    default: break;
  }
  return false;
}
