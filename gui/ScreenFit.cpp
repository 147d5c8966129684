/*
 * Fits a stored window rectangle to the screens of this run. The screen is chosen first, the size
 * is cut to its available area next, and the position is moved last, because it depends on the
 * final size.
 */
#include "gui/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace foliot::gui {
namespace {

// Widened before multiplying, so large rectangles cannot overflow an int.
qint64 area(const QRect& r) { return r.isEmpty() ? 0 : qint64(r.width()) * r.height(); }

QRect availableAreaFor(const QRect& frame) {
  QRect best;
  qint64 bestShown = 0;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const qint64 shown = area(screen->availableGeometry().intersected(frame));
    // On a tie the screen listed first stays chosen.
    if (shown > bestShown) {
      bestShown = shown;
      best = screen->availableGeometry();
    }
  }
  if (bestShown > 0) return best;
  const QScreen* primary = QGuiApplication::primaryScreen();
  return primary ? primary->availableGeometry() : QRect();
}

// The start of a span of the given length inside [areaStart, areaStart + areaLength).
int placeInside(int start, int length, int areaStart, int areaLength) {
  // Too long a span starts at the area's edge; this also keeps clamp's upper bound above its lower
  // one.
  if (length >= areaLength) return areaStart;
  return std::clamp(start, areaStart, areaStart + areaLength - length);
}

}  // namespace

QRect fitOnScreens(const QRect& frame, const QSize& minimum) {
  // Sizes of 0 or less (a damaged row) count as the smallest window.
  QRect wanted(frame.topLeft(), QSize(std::max(frame.width(), 1), std::max(frame.height(), 1)));
  const QRect available = availableAreaFor(wanted);
  if (available.isEmpty()) return wanted;
  // The minimum wins over the screen: 3000 wanted on 1920 gives 1920, but 2000 with a minimum of
  // 2000.
  const int width = std::max({std::min(wanted.width(), available.width()), minimum.width(), 1});
  const int height = std::max({std::min(wanted.height(), available.height()), minimum.height(), 1});
  return {placeInside(wanted.x(), width, available.x(), available.width()),
          placeInside(wanted.y(), height, available.y(), available.height()), width, height};
}

}  // namespace foliot::gui
