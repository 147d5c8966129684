/*
 * Converts between twips and pixels with one scale, taken from the widget's screen or else the
 * primary one.
 */
#include "gui/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace foliot::gui {

double pixelsPerTwip(const QWidget* widget) {
  const QScreen* screen = widget && widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
  // At 96 dpi a pixel is 15 twips. Rounding loses detail: 100 twips become 7 pixels, which convert
  // back to 105 twips.
  const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
  return dpi / 1440.0;
}

int toPixels(int twips, const QWidget* widget) { return static_cast<int>(std::lround(twips * pixelsPerTwip(widget))); }

int toTwips(int pixels, const QWidget* widget) { return static_cast<int>(std::lround(pixels / pixelsPerTwip(widget))); }

QRect twipsRect(int left, int top, int width, int height, const QWidget* widget) {
  return {toPixels(left, widget), toPixels(top, widget), toPixels(width, widget), toPixels(height, widget)};
}

}  // namespace foliot::gui
