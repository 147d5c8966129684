#pragma once
// Fields bound to a column of a data source's current row. An editable field saves the row
// when it loses the focus after the user changed its text; a check box saves it when clicked; a
// display-only field hands the focus on to the field the user can type into.

#include "core/base/Signal.h"

#include <QObject>
#include <QPointer>
#include <string>

class QWidget;
class QCheckBox;

namespace foliot {
class DataSource;
}

namespace foliot::gui {

class FieldBinding : public QObject {
  Q_OBJECT
 public:
  enum class Kind { Editable, DisplayOnly, Shown };

  // field: a QLineEdit or QPlainTextEdit. focusTarget: where a display-only field sends the focus.
  FieldBinding(QWidget* field, DataSource& source, std::string column, Kind kind, QWidget* focusTarget = nullptr);
  // A check box: -1 when checked, 0 when not.
  FieldBinding(QCheckBox* box, DataSource& source, std::string column);

  void load();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void save();
  bool typedInto() const;  // the user changed the text since it was loaded or saved
  QString text() const;
  void setText(const QString& text);
  void setReadOnly(bool readOnly);

  QWidget* field_;
  QCheckBox* box_ = nullptr;
  DataSource& source_;
  std::string column_;
  Kind kind_;
  QString loaded_;
  Subscription onCurrent_, onReset_, onRows_, onLeaving_;
};

// A field the user reads but does not type into: the focus goes on to another field, unless
// the user selects some of its text with the mouse, to copy it.
class FocusForwarder : public QObject {
  Q_OBJECT
 public:
  FocusForwarder(QWidget* field, QWidget* target);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void forward();

  QWidget* field_;
  QPointer<QWidget> target_;
};

}  // namespace foliot::gui
