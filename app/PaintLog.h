#pragma once
// FOLIOT_PAINT_LOG names a file that receives, for each key press or mouse click the window
// system delivers, the milliseconds until the file list's grid next paints: how a benchmark under
// a real X server sees what its user waits for.

#include <QElapsedTimer>
#include <QFile>
#include <QObject>

class PaintLog : public QObject {
 public:
  // Installed on the application when the variable is set; nothing otherwise.
  static void installIfAsked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit PaintLog(const QString& path);

  QFile file_;
  QElapsedTimer since_;
  QString what_;  // the event waiting for its paint; empty when none
  quint64 stamp_ = 0;
};
