#include "gui/QtMessages.h"

#include <QMessageBox>

namespace foliot::gui {
namespace {

QString titleOf(const Message& message) {
  return message.title.empty() ? QStringLiteral("FOLIOT") : QString::fromStdString(message.title);
}

}  // namespace

void QtMessages::show(const Message& message) {
  QMessageBox box(message.style == MessageStyle::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon,
                  titleOf(message), QString::fromStdString(message.text), QMessageBox::Ok, parent_);
  box.exec();
}

bool QtMessages::ask(const Message& question) {
  QMessageBox box(QMessageBox::NoIcon, titleOf(question), QString::fromStdString(question.text),
                  QMessageBox::Yes | QMessageBox::No, parent_);
  return box.exec() == QMessageBox::Yes;
}

}  // namespace foliot::gui
