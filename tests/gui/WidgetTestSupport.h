#pragma once
// What the window tests do to widgets: find one by name (a missing one ends the test run, as a
// misspelt name would otherwise pass as "nothing happened"), and make a window the active one.

#include <QApplication>
#include <QWidget>
#include <QtTest>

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

}  // namespace foliot::test
