/*
 * Shows messages and yes-or-no questions in modal boxes and blocks until they are answered; once
 * modal dialogs have ended, neither method opens a box.
 */
#include "gui/QtMessages.h"

#include "gui/EndOfRun.h"

#include <QMessageBox>

#include <cstdio>

namespace foliot::gui {
namespace {

QString titleOf(const Message& message) {
  return message.title.empty() ? QStringLiteral("FOLIOT") : QString::fromStdString(message.title);
}

}  // namespace

void QtMessages::show(const Message& message) {
  if (modalDialogsEnded()) {
    // Nobody is left to press OK; the text is kept where a logout keeps it.
    std::fprintf(stderr, "%s\n", message.text.c_str());
    return;
  }
  QMessageBox box(message.style == MessageStyle::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon,
                  titleOf(message), QString::fromStdString(message.text), QMessageBox::Ok, parent_);
  box.exec();
}

bool QtMessages::ask(const Message& question) {
  // With nobody to answer, the question counts as refused, so callers must make No the harmless
  // choice.
  if (modalDialogsEnded()) return false;
  QMessageBox box(QMessageBox::NoIcon, titleOf(question), QString::fromStdString(question.text),
                  QMessageBox::Yes | QMessageBox::No, parent_);
  // Escape presses No, the single button with the reject meaning, and gives false.
  return box.exec() == QMessageBox::Yes;
}

}  // namespace foliot::gui
