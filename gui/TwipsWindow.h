#pragma once
// A top-level window whose geometry is kept in twips, as the settings store it: the left and top
// of its frame, and the width and height inside the frame. The window system adds its frame only
// once the window shows, so this is what a window can be given before it shows and what it reports
// back unchanged afterwards. Geometry off the screens or larger than them is brought inside.

#include "core/layout/WorkingLayout.h"
#include "core/settings/Settings.h"

#include <QMainWindow>

#include <optional>

namespace foliot::gui {

class TwipsWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit TwipsWindow(QWidget* parent = nullptr);

  // Left and top of the frame, width and height inside it; inside the screens.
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

  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Frame top-left and inside size, in pixels, brought inside the screens.
  QRect fitted(const QRect& placed) const;

  std::optional<TwipsSize> pendingOuter_;
};

// The width and height the window system's frame adds to a window, in pixels.
QSize frameExtent(const QWidget* window);

}  // namespace foliot::gui
