#include "gui/FieldBinding.h"

#include "core/FieldTexts.h"
#include "core/catalogue/DataSource.h"
#include "gui/LongTextLayout.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include <limits>

namespace foliot::gui {

FieldBinding::FieldBinding(QWidget* field, DataSource& source, std::string column, Kind kind, QWidget* focusTarget)
    : QObject(field), field_(field), source_(source), column_(std::move(column)), kind_(kind) {
  field_->installEventFilter(this);
  if (kind_ == Kind::DisplayOnly && focusTarget) new FocusForwarder(field_, focusTarget);
  if (kind_ != Kind::Editable) setReadOnly(true);
  if (kind_ == Kind::Shown) field_->setFocusPolicy(Qt::NoFocus);
  // A line field holds 32,767 characters unless told otherwise; an editable one must hold the whole
  // value, or leaving it would store the value cut. Display-only fields show only their start anyway.
  if (auto* line = qobject_cast<QLineEdit*>(field_); line && kind_ == Kind::Editable) {
    line->setMaxLength(std::numeric_limits<int>::max());
  }
  onCurrent_ = source_.currentChanged.connect([this] { load(); });
  onReset_ = source_.reset.connect([this] { load(); });
  if (kind_ == Kind::Editable) onLeaving_ = source_.leaving.connect([this] { save(); });
  onRows_ = source_.rowsChanged.connect([this] {
    if (!field_->hasFocus()) load();
  });
  load();
}

FieldBinding::FieldBinding(QCheckBox* box, DataSource& source, std::string column)
    : QObject(box), field_(box), box_(box), source_(source), column_(std::move(column)), kind_(Kind::Editable) {
  connect(box_, &QCheckBox::clicked, this, [this] {
    if (!source_.currentKey()) {
      load();
      return;
    }
    source_.setField(column_, box_->isChecked() ? "-1" : "0");
    source_.commit();
  });
  onCurrent_ = source_.currentChanged.connect([this] { load(); });
  onReset_ = source_.reset.connect([this] { load(); });
  onRows_ = source_.rowsChanged.connect([this] { load(); });
  load();
}

QString FieldBinding::text() const {
  if (auto* line = qobject_cast<QLineEdit*>(field_)) return line->text();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(field_)) return plain->toPlainText();
  return {};
}

void FieldBinding::setText(const QString& value) {
  if (auto* line = qobject_cast<QLineEdit*>(field_)) {
    line->setText(value);
    line->setCursorPosition(0);
    line->setModified(false);
  }
  if (auto* plain = qobject_cast<QPlainTextEdit*>(field_)) {
    fitLayoutToLength(*plain, value.size());
    plain->setPlainText(value);
    plain->document()->setModified(false);
  }
}

bool FieldBinding::typedInto() const {
  if (auto* line = qobject_cast<QLineEdit*>(field_)) return line->isModified();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(field_)) return plain->document()->isModified();
  return false;
}

void FieldBinding::setReadOnly(bool readOnly) {
  if (auto* line = qobject_cast<QLineEdit*>(field_)) line->setReadOnly(readOnly);
  if (auto* plain = qobject_cast<QPlainTextEdit*>(field_)) plain->setReadOnly(readOnly);
}

void FieldBinding::load() {
  const Field value = source_.currentValue(column_);
  if (box_) {
    box_->setChecked(isYes(value));
    return;
  }
  // With no record shown, what the user typed would go nowhere: the field takes no typing.
  if (kind_ == Kind::Editable) setReadOnly(!source_.currentKey());
  // Dates show as the index wrote them; a display-only field is never saved.
  loaded_ = QString::fromStdString(shownValue(value, column_));
  if (loaded_.size() <= kShownCharacters) {
    field_->setToolTip({});
    setText(loaded_);
    return;
  }
  const QString cut = QString(
                          "This text is %L1 characters long: only its first %L2 are shown, and it cannot be "
                          "changed here. It is kept whole.")
                          .arg(loaded_.size())
                          .arg(kShownCharacters);
  setText(loaded_.left(kShownCharacters));
  setReadOnly(true);
  field_->setToolTip(cut);
}

// Only what the user typed is saved: a field that merely had the focus writes nothing back, so
// a value the field cannot show exactly as stored stays as it is.
void FieldBinding::save() {
  if (!typedInto()) return;
  const QString typed = text();
  // Handed over before the commit: a commit's listeners may read the rows again, which asks
  // this field once more.
  if (auto* line = qobject_cast<QLineEdit*>(field_)) line->setModified(false);
  if (auto* plain = qobject_cast<QPlainTextEdit*>(field_)) plain->document()->setModified(false);
  if (typed == loaded_ || !source_.currentKey()) return;
  loaded_ = typed;
  source_.setField(column_, typed.toStdString());
  source_.commit();
}

bool FieldBinding::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && event->type() == QEvent::FocusOut && kind_ == Kind::Editable) save();
  return QObject::eventFilter(watched, event);
}

FocusForwarder::FocusForwarder(QWidget* field, QWidget* target) : QObject(field), field_(field), target_(target) {
  field->installEventFilter(this);
  // A text box takes its clicks in its viewport.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(field)) area->viewport()->installEventFilter(this);
}

static bool hasSelection(const QWidget* field) {
  if (auto* line = qobject_cast<const QLineEdit*>(field)) return line->hasSelectedText();
  if (auto* plain = qobject_cast<const QPlainTextEdit*>(field)) return plain->textCursor().hasSelection();
  return false;
}

void FocusForwarder::forward() {
  QTimer::singleShot(0, target_, [target = target_] {
    if (target) target->setFocus(Qt::OtherFocusReason);
  });
}

bool FocusForwarder::eventFilter(QObject* watched, QEvent* event) {
  if (!target_) return QObject::eventFilter(watched, event);
  if (event->type() == QEvent::FocusIn) {
    // A click may start a selection to copy, so it decides on its release; the focus coming
    // back from a menu or another window stays.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    const bool returns = reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
    if (reason != Qt::MouseFocusReason && !returns) forward();
  } else if (event->type() == QEvent::MouseButtonRelease && field_->hasFocus() && !hasSelection(field_)) {
    forward();
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace foliot::gui
