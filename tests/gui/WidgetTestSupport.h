#pragma once
// What the window tests do to widgets: find one by name (a missing one ends the test run, as a
// misspelt name would otherwise pass as "nothing happened"), make a window the active one, and
// act on a modal dialog once it is up.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <memory>

namespace foliot::test {

template <typename T = QWidget>
T* child(QWidget* w, const char* name) {
  T* found = w->findChild<T*>(name);
  if (!found) qFatal("no widget %s", name);
  return found;
}

inline void activate(QWidget* w) {
  w->activateWindow();
  QApplication::setActiveWindow(w);
  QTRY_VERIFY(w->isActiveWindow());
}

// Every resize and move the window asked of the window system has come back to it: the window's
// geometry is the one its platform window has, so no resize event is still on its way.
inline bool geometrySettled(const QWidget* w) {
  const QWindow* handle = w->windowHandle();
  return handle && handle->geometry() == w->geometry();
}

// Runs act once on the first modal widget of type T that comes up, from inside the dialog's own
// event loop: the way to answer a dialog whose exec() holds the call that opened it. The watch
// ends with the returned timer.
template <typename T>
[[nodiscard]] std::unique_ptr<QTimer> whenModalShows(std::function<void(T*)> act) {
  auto poll = std::make_unique<QTimer>();
  poll->setInterval(0);
  QTimer* timer = poll.get();
  QObject::connect(timer, &QTimer::timeout, timer, [timer, act = std::move(act)] {
    T* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!dialog) return;
    timer->stop();
    act(dialog);
  });
  timer->start();
  return poll;
}

}  // namespace foliot::test
