#pragma once
// SIGTERM and SIGHUP (a logout, a `kill`) close the program as its user would: the main window
// closes and the settings are saved. The handler only writes a byte; Qt does the rest.

#include <QObject>

#include <functional>

class QSocketNotifier;

class TerminationWatcher : public QObject {
  Q_OBJECT
 public:
  explicit TerminationWatcher(std::function<void()> onTerminate, QObject* parent = nullptr);

 private:
  std::function<void()> onTerminate_;
  QSocketNotifier* notifier_ = nullptr;
};
