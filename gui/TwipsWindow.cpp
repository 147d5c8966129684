#include "gui/TwipsWindow.h"

#include "gui/FileDrop.h"
#include "gui/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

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

TwipsWindow::TwipsWindow(QWidget* parent) : QMainWindow(parent) { setAcceptDrops(true); }

void TwipsWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!droppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TwipsWindow::dropEvent(QDropEvent* event) {
  const QString path = droppedFile(event->mimeData());
  if (path.isEmpty()) return;
  event->acceptProposedAction();
  emit fileDropped(path);
}

TwipsRect TwipsWindow::twipsGeometry() const {
  const QRect frame = frameGeometry();
  return {toTwips(frame.y(), this), toTwips(frame.x(), this), toTwips(frame.width(), this), toTwips(frame.height(), this)};
}

QSize frameExtent(const QWidget* window) {
  // The window system's own margins: unlike frameGeometry() they are never behind a resize.
  if (const QWindow* handle = window->windowHandle()) {
    const QMargins m = handle->frameMargins();
    return {m.left() + m.right(), m.top() + m.bottom()};
  }
  return {0, 0};
}

TwipsSize TwipsWindow::outerTwips() const {
  const QSize outer = size() + frameExtent(this);
  return {toTwips(outer.width(), this), toTwips(outer.height(), this)};
}

void TwipsWindow::setOuterTwips(TwipsSize size) {
  const QSize margins = frameExtent(this);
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
      if (!frameExtent(this).isNull()) setOuterTwips(outer);
    });
  }
}

}  // namespace foliot::gui
