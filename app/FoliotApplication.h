#pragma once
// The application object. A failure of the catalogue inside a window's handler (a locked or
// vanished file, a full disk) reaches the user as a message; the program goes on instead of
// ending without a word.

#include <QApplication>

#include <exception>
#include <functional>
#include <string>

class FoliotApplication : public QApplication {
 public:
  using QApplication::QApplication;

  void onFailure(std::function<void(const std::exception&)> report) { report_ = std::move(report); }
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  std::function<void(const std::exception&)> report_;
  bool reporting_ = false;
};
