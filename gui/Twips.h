#pragma once
// Window geometry is kept in twips: 1440 to the inch at the screen's logical resolution.

#include <QRect>

class QWidget;

namespace foliot::gui {

double pixelsPerTwip(const QWidget* widget);
int toPixels(int twips, const QWidget* widget);
int toTwips(int pixels, const QWidget* widget);
QRect twipsRect(int left, int top, int width, int height, const QWidget* widget);

}  // namespace foliot::gui
