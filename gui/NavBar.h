#pragma once
// A record navigation bar: first, previous, next and last row of a data source.

#include "core/base/Signal.h"

#include <QFrame>

class QLabel;
class QToolButton;

namespace foliot {
class DataSource;
}

namespace foliot::gui {

class NavBar : public QFrame {
  Q_OBJECT
 public:
  NavBar(const QString& name, const QString& caption, Qt::Orientation orientation, QWidget* parent = nullptr);

  // The data source whose current row the bar moves; none leaves it inert.
  void attach(DataSource* source);
  DataSource* source() const { return source_; }

  void first();
  void previous();
  void next();
  void last();

 private:
  DataSource* source_ = nullptr;
};

}  // namespace foliot::gui
