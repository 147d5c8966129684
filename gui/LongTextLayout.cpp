#include "gui/LongTextLayout.h"

#include <QPlainTextEdit>
#include <QTextOption>

namespace foliot::gui {

void fitLayoutToLength(QPlainTextEdit& field, qsizetype characters) {
  const bool longText = characters >= kLongTextCharacters;
  const QTextOption::WrapMode wrap = longText ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
  // The text the field holds would be laid out again in the new wrapping, only to be replaced.
  if (field.wordWrapMode() != wrap) field.clear();
  field.setLineWrapMode(QPlainTextEdit::WidgetWidth);
  field.setWordWrapMode(wrap);
  field.setVerticalScrollBarPolicy(longText ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
}

}  // namespace foliot::gui
