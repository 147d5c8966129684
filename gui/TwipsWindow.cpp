#include "gui/TwipsWindow.h"

#include "gui/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

namespace foliot::gui {
namespace {
// A window counts as on a screen when at least this much of its frame shows there.
constexpr int kVisibleWidth = 100;
constexpr int kVisibleHeight = 40;
}  // namespace

QRect keepOnScreen(const QRect& frame) {
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect seen = screen->availableGeometry().intersected(frame);
    if (seen.width() >= std::min(kVisibleWidth, frame.width()) && seen.height() >= std::min(kVisibleHeight, frame.height())) {
      return frame;
    }
  }
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return frame;
  const QRect available = primary->availableGeometry();
  QRect moved = frame;
  moved.moveTopLeft(available.topLeft());
  return moved;
}

TwipsRect TwipsWindow::twipsGeometry() const {
  const QRect frame = frameGeometry();
  return {toTwips(frame.y(), this), toTwips(frame.x(), this), toTwips(frame.width(), this), toTwips(frame.height(), this)};
}

TwipsSize TwipsWindow::outerTwips() const {
  const QRect frame = frameGeometry();
  return {toTwips(frame.width(), this), toTwips(frame.height(), this)};
}

void TwipsWindow::setOuterTwips(TwipsSize size) {
  const QSize margins = frameGeometry().size() - geometry().size();
  resize(std::max(1, toPixels(size.width, this) - margins.width()), std::max(1, toPixels(size.height, this) - margins.height()));
  if (!isVisible()) pendingOuter_ = size;
}

void TwipsWindow::setTwipsGeometry(const TwipsRect& rect) {
  const QRect frame = keepOnScreen(QRect(toPixels(rect.left, this), toPixels(rect.top, this), toPixels(rect.width, this),
                                         toPixels(rect.height, this)));
  move(frame.topLeft());
  setOuterTwips({rect.width, rect.height});
}

void TwipsWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The frame is known only once the window shows: the stored outer size is applied again.
  if (pendingOuter_) {
    const TwipsSize outer = *pendingOuter_;
    pendingOuter_.reset();
    QTimer::singleShot(0, this, [this, outer] {
      if (frameGeometry().size() != geometry().size()) setOuterTwips(outer);
    });
  }
}

}  // namespace foliot::gui
