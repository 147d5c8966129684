#include "gui/StatusOutcome.h"

#include <QEvent>
#include <QLineEdit>

namespace foliot::gui {
namespace {
// Room between the status text and the outcome, and at the field's right edge, in pixels.
constexpr int kGap = 12;
constexpr int kRightMargin = 4;
}  // namespace

StatusOutcome::StatusOutcome(QLineEdit* status) : QLabel(status), status_(status) {
  setObjectName("StatusOutcome");
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Clicks and the cursor belong to the status field underneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  status_->installEventFilter(this);
  connect(status_, &QLineEdit::textChanged, this, &StatusOutcome::place);
  place();
}

void StatusOutcome::setOutcome(const QString& text) {
  if (text == full_) return;
  full_ = text;
  status_->setToolTip(full_);
  place();
}

bool StatusOutcome::eventFilter(QObject* watched, QEvent* event) {
  if (watched == status_ && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)) place();
  return QLabel::eventFilter(watched, event);
}

void StatusOutcome::place() {
  const QFontMetrics metrics(status_->font());
  const int left = metrics.horizontalAdvance(status_->text()) + kGap;
  const int width = std::max(0, status_->width() - left - kRightMargin);
  setGeometry(left, 0, width, status_->height());
  setText(metrics.elidedText(full_, Qt::ElideRight, width));
  setVisible(!full_.isEmpty() && width > 0);
}

}  // namespace foliot::gui
