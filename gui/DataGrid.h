#pragma once
// A captioned grid on a data source: the caption above, the rows below; the grid's current
// row is the data source's current row, both ways. A list longer than the model's window gets a
// scroll bar of its own that spans the whole list; the window follows it, the keys and the
// current row.

#include "core/base/Signal.h"
#include "gui/DataSourceModel.h"

#include <QFrame>

class QLabel;
class QScrollBar;
class QTableView;

namespace foliot::gui {

class DataGrid : public QFrame {
  Q_OBJECT
 public:
  // name: the grid's objectName (the table view's); its caption label is name + "Caption".
  DataGrid(const QString& name, DataSource& source, QWidget* parent = nullptr);

  void setCaption(const QString& caption);
  void setColumns(std::vector<GridColumn> columns);
  QTableView* view() const { return view_; }
  DataSourceModel* model() const { return model_; }
  // A navigation bar along the grid's bottom edge, moving its rows.
  class NavBar* addNavBar(const QString& name);

 signals:
  // A double-click on a row, or Enter on the current row.
  void rowDoubleClicked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showCurrentRow();
  int visibleRows() const;
  // The list-wide scroll bar shown or hidden, and set to the window's place in the list.
  void placeScrollBar();
  // The list's rows from top on shown at the top of the view, the window moved first if need be.
  void scrollListTo(std::int64_t top);
  std::int64_t listRowAtTop() const;
  // A list row outside the window, or so near its edge that a key or the wheel could reach it.
  bool nearEdge(std::int64_t row) const;
  bool windowMustMove(std::int64_t top) const;
  void moveWindow(std::int64_t top);

  DataSource& source_;
  QLabel* caption_;
  QTableView* view_;
  DataSourceModel* model_;
  QScrollBar* listBar_;
  bool placing_ = false;
  bool movePending_ = false;  // the window is being moved: the view's scrolling is the grid's own
  Subscription onCurrent_, onReset_;
};

}  // namespace foliot::gui
