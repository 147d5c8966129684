#pragma once
// A top-level window whose geometry is kept in twips, as the settings store it: its outer
// rectangle, frame included. The window system tells the frame only some time after the window
// shows, so an outer size given before is held and applied once the frame is known; until then
// the window reports what it was given. Geometry off the screens or larger than them is brought
// inside.

#include "core/layout/WorkingLayout.h"
#include "core/settings/Settings.h"

#include <QMainWindow>
#include <QTimer>

#include <optional>

namespace foliot::gui {

class TwipsWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit TwipsWindow(QWidget* parent = nullptr);

  // The outer rectangle, inside the screens.
  TwipsRect twipsGeometry() const;
  void setTwipsGeometry(const TwipsRect& rect);
  // The outer size in twips, frame included.
  TwipsSize outerTwips() const;
  void setOuterTwips(TwipsSize size);

 signals:
  // Local files dropped on the window: indexes to import, in the order dropped.
  void filesDropped(const QStringList& paths);

 protected:
  // The smallest outer size the window's own resize rule keeps, in twips.
  virtual TwipsSize minimumOuterTwips() const { return {}; }
  // The outer size the window's own resize rule makes of a size it is given.
  virtual TwipsSize snappedOuterTwips(TwipsSize outer) const { return outer; }

  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // The outer rectangle in pixels, brought inside the screens.
  QRect fitted(const QRect& outer) const;
  // Once the frame is known: the held outer size applied, the frame brought inside the screens.
  void frameKnown();

  std::optional<TwipsSize> pendingOuter_;
  QTimer* frameWait_ = nullptr;
  int frameChecks_ = 0;
};

// The width and height the window system's frame adds to a window, in pixels.
QSize frameExtent(const QWidget* window);

// The available area of the window's screen (the primary one before it has one), in twips.
TwipsRect availableTwips(const QWidget* window);

}  // namespace foliot::gui
