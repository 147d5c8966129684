#include "gui/TwipsWindow.h"

#include "gui/FileDrop.h"
#include "gui/ScreenFit.h"
#include "gui/Twips.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace foliot::gui {

TwipsWindow::TwipsWindow(QWidget* parent) : QMainWindow(parent) { setAcceptDrops(true); }

void TwipsWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!droppedFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TwipsWindow::dropEvent(QDropEvent* event) {
  const QStringList paths = droppedFiles(event->mimeData());
  if (paths.isEmpty()) return;
  event->acceptProposedAction();
  emit filesDropped(paths);
}

QRect TwipsWindow::fitted(const QRect& outer) const {
  const TwipsSize least = minimumOuterTwips();
  return fitOnScreens(outer, QSize(toPixels(least.width, this), toPixels(least.height, this)));
}

TwipsRect TwipsWindow::twipsGeometry() const {
  // pos() is the frame's place. Until the frame is known the size given is what counts: the
  // window's own size then lacks the frame, and storing it would grow the window at each start.
  const QSize outer = pendingOuter_ ? QSize(toPixels(pendingOuter_->width, this), toPixels(pendingOuter_->height, this))
                                    : size() + frameExtent(this);
  const QRect r = fitted(QRect(pos(), outer));
  return {toTwips(r.y(), this), toTwips(r.x(), this), toTwips(r.width(), this), toTwips(r.height(), this)};
}

QSize frameExtent(const QWidget* window) {
  // The window system's own margins: unlike frameGeometry() they are never behind a resize.
  if (const QWindow* handle = window->windowHandle()) {
    const QMargins m = handle->frameMargins();
    return {m.left() + m.right(), m.top() + m.bottom()};
  }
  return {0, 0};
}

TwipsRect availableTwips(const QWidget* window) {
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return {};
  const QRect r = screen->availableGeometry();
  return {toTwips(r.y(), window), toTwips(r.x(), window), toTwips(r.width(), window), toTwips(r.height(), window)};
}

TwipsSize TwipsWindow::outerTwips() const {
  const QSize outer = size() + frameExtent(this);
  return {toTwips(outer.width(), this), toTwips(outer.height(), this)};
}

void TwipsWindow::setOuterTwips(TwipsSize size) {
  size = snappedOuterTwips(size);
  const QSize margins = frameExtent(this);
  resize(std::max(1, toPixels(size.width, this) - margins.width()),
         std::max(1, toPixels(size.height, this) - margins.height()));
  if (margins.isNull()) pendingOuter_ = size;
}

void TwipsWindow::setTwipsGeometry(const TwipsRect& rect) {
  // A width or height no window can have (a damaged row) leaves the one the window has.
  const TwipsSize current = outerTwips();
  const auto length = [this](int twips, int now) { return std::max(1, toPixels(twips > 0 ? twips : now, this)); };
  const TwipsSize wanted = snappedOuterTwips(
      {toTwips(length(rect.width, current.width), this), toTwips(length(rect.height, current.height), this)});
  const QRect r = fitted(QRect(toPixels(rect.left, this), toPixels(rect.top, this), toPixels(wanted.width, this),
                               toPixels(wanted.height, this)));
  move(r.topLeft());
  setOuterTwips({toTwips(r.width(), this), toTwips(r.height(), this)});
}

void TwipsWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The window manager frames the window some time after it maps; it is waited for a while, and
  // a window system without frames leaves the window as it was given.
  if (!frameWait_) {
    frameWait_ = new QTimer(this);
    frameWait_->setInterval(20);
    connect(frameWait_, &QTimer::timeout, this, [this] {
      if (!frameExtent(this).isNull() || ++frameChecks_ >= 100) frameKnown();
    });
  }
  frameChecks_ = 0;
  frameWait_->start();
  QTimer::singleShot(0, this, [this] {
    if (frameWait_->isActive() && !frameExtent(this).isNull()) frameKnown();
  });
}

void TwipsWindow::frameKnown() {
  frameWait_->stop();
  const std::optional<TwipsSize> outer = std::exchange(pendingOuter_, std::nullopt);
  if (frameExtent(this).isNull()) return;
  if (outer) setOuterTwips(*outer);
  const QSize extent = frameExtent(this);
  const QRect placed(pos(), size() + extent);
  const QRect inside = fitted(placed);
  if (inside == placed) return;
  move(inside.topLeft());
  resize((inside.size() - extent).expandedTo(QSize(1, 1)));
}

}  // namespace foliot::gui
