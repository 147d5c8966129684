#include "gui/TwipsWindow.h"

#include "gui/ScreenFit.h"
#include "gui/Twips.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace foliot::gui {

TwipsWindow::TwipsWindow(QWidget* parent) : QMainWindow(parent) { setAcceptDrops(true); }

// Only a drop of local files is taken, and then all of them; anything else is refused whole.
static QStringList droppedFiles(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  QStringList paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) return {};
    paths << url.toLocalFile();
  }
  return paths;
}

void TwipsWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!droppedFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TwipsWindow::dropEvent(QDropEvent* event) {
  const QStringList paths = droppedFiles(event->mimeData());
  if (paths.isEmpty()) return;
  event->acceptProposedAction();
  emit filesDropped(paths);
}

QRect TwipsWindow::fitted(const QRect& placed) const {
  const QSize extent = frameExtent(this);
  const TwipsSize least = minimumOuterTwips();
  const QRect frame = fitOnScreens(QRect(placed.topLeft(), placed.size() + extent),
                                   QSize(toPixels(least.width, this), toPixels(least.height, this)));
  return {frame.topLeft(), (frame.size() - extent).expandedTo(QSize(1, 1))};
}

TwipsRect TwipsWindow::twipsGeometry() const {
  // pos() is the frame's place, size() the inside: what move() and resize() take.
  const QRect r = fitted(QRect(pos(), size()));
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
  // A width or height no window can have (a damaged row) leaves the one the window has.
  const auto length = [this](int twips, int current) { return twips > 0 ? std::max(1, toPixels(twips, this)) : current; };
  const QRect r = fitted(QRect(toPixels(rect.left, this), toPixels(rect.top, this), length(rect.width, width()),
                               length(rect.height, height())));
  move(r.topLeft());
  resize(r.size());
}

void TwipsWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The frame is known only once the window shows: an outer size asked for before is applied
  // again, and a frame that reaches past the screens is brought inside.
  const std::optional<TwipsSize> outer = std::exchange(pendingOuter_, std::nullopt);
  QTimer::singleShot(0, this, [this, outer] {
    if (frameExtent(this).isNull()) return;
    if (outer) setOuterTwips(*outer);
    const QRect placed(pos(), size());
    const QRect inside = fitted(placed);
    if (inside == placed) return;
    move(inside.topLeft());
    resize(inside.size());
  });
}

}  // namespace foliot::gui
