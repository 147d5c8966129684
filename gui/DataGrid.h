#pragma once
// A captioned grid on a data source: the caption above, the rows below; the grid's current
// row is the data source's current row, both ways.

#include "core/base/Signal.h"
#include "gui/DataSourceModel.h"

#include <QFrame>

class QLabel;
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
  // A navigation bar along the grid's bottom edge, moving its rows.
  class NavBar* addNavBar(const QString& name);

 signals:
  // A double-click on a row, or Enter on the current row.
  void rowDoubleClicked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showCurrentRow();

  DataSource& source_;
  QLabel* caption_;
  QTableView* view_;
  DataSourceModel* model_;
  Subscription onCurrent_, onReset_;
};

}  // namespace foliot::gui
