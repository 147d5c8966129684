#pragma once
// Shows a core data source in a Qt grid: rows read by key when the view paints them.
//
// The view is shown a window of the list's rows, not all of them: a Qt view keeps a few bytes
// for every row it is told of (80 MB for a list of ten million) and measures them all when they
// arrive. Lists no longer than the window are shown whole, at view row = list row.

#include "core/base/Signal.h"

#include <QAbstractTableModel>

#include <cstdint>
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
  static constexpr int kWindowRows = 100000;

  DataSourceModel(DataSource& source, QObject* parent = nullptr);

  void setColumns(std::vector<GridColumn> columns);
  // The rows shown at once; set before the list is read (tests use small windows).
  void setWindowRows(int rows);
  int windowRows() const { return windowRows_; }

  // The list row of view row 0, and the list's rows known so far.
  std::int64_t firstRow() const { return first_; }
  std::int64_t listRows() const;
  bool windowed() const { return listRows() > windowRows_; }
  // The view row of a list row, -1 when it lies outside the window.
  int viewRow(std::int64_t listRow) const;
  // Moves the window so that it holds the list rows from top on, centred about them where the
  // list allows (the view is reset: its current row and scroll place are the caller's to put back).
  void moveWindowTo(std::int64_t top);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 signals:
  // The window moved or the list's length changed: the grid sets its scroll bar again.
  void windowChanged();

 private:
  int rowsFrom(std::int64_t first) const;

  DataSource& source_;
  std::vector<GridColumn> columns_;
  Subscription onReset_, onRows_, onCounted_;
  int windowRows_ = kWindowRows;
  std::int64_t first_ = 0;
  int rows_ = 0;  // as the view was last told
};

}  // namespace foliot::gui
