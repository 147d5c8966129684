#pragma once
// Shows a core data source in a Qt grid: rows read by key when the view paints them.

#include "core/base/Signal.h"

#include <QAbstractTableModel>

#include <string>
#include <vector>

namespace foliot {
class DataSource;
}

namespace foliot::gui {

struct GridColumn {
  QString heading;
  std::string column;  // the data source column it shows
  int widthTwips = 1000;
  enum class Format { Text, YesNo, Date } format = Format::Text;  // YesNo: -1 shows as Yes; Date: MM/DD/YY
};

class DataSourceModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  DataSourceModel(DataSource& source, QObject* parent = nullptr);

  void setColumns(std::vector<GridColumn> columns);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  DataSource& source_;
  std::vector<GridColumn> columns_;
  Subscription onReset_, onRows_, onCounted_;
  int rows_ = 0;  // as the view was last told
};

}  // namespace foliot::gui
