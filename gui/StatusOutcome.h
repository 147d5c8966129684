#pragma once
// What the last action that finished did, at the right end of the main window's status line.
// The status field keeps its own texts; this stands after them, shortened with an ellipsis
// where the line is too narrow (the whole text is the field's tool tip).

#include <QLabel>

class QLineEdit;

namespace foliot::gui {

class StatusOutcome : public QLabel {
  Q_OBJECT
 public:
  explicit StatusOutcome(QLineEdit* status);

  void setOutcome(const QString& text);
  QString outcome() const { return full_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place();

  QLineEdit* status_;
  QString full_;
};

}  // namespace foliot::gui
