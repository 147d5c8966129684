#pragma once
// A top-level window whose position and outer size are kept in twips, as the settings store
// them; stored geometry that would leave it off every screen brings it back onto the primary one.

#include "core/layout/WorkingLayout.h"
#include "core/settings/Settings.h"

#include <QMainWindow>

#include <optional>

namespace foliot::gui {

class TwipsWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit TwipsWindow(QWidget* parent = nullptr);

  // Left and top of the frame, width and height of the frame.
  TwipsRect twipsGeometry() const;
  void setTwipsGeometry(const TwipsRect& rect);
  // The outer size in twips, frame included.
  TwipsSize outerTwips() const;
  void setOuterTwips(TwipsSize size);

 signals:
  // Local files dropped on the window: indexes to import, in the order dropped.
  void filesDropped(const QStringList& paths);

 protected:
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  std::optional<TwipsSize> pendingOuter_;
};

// The width and height the window system's frame adds to a window, in pixels.
QSize frameExtent(const QWidget* window);

// The pixel rectangle moved onto the primary screen when no screen shows enough of it.
QRect keepOnScreen(const QRect& frame);

}  // namespace foliot::gui
