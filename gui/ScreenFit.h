#pragma once
// Window rectangles brought inside the screens: stored geometry comes from another run, perhaps
// another set of screens, or a damaged settings row.

#include <QRect>
#include <QSize>

namespace foliot::gui {

// The frame rectangle, in pixels, moved and shrunk so that it lies inside the available area of
// the screen that shows most of it (the primary screen when none shows any), never smaller than
// minimum. A rectangle already inside one screen comes back unchanged.
QRect fitOnScreens(const QRect& frame, const QSize& minimum);

}  // namespace foliot::gui
