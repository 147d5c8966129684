/*
 * Feeds a Qt table view from a data source, announcing at most windowRows_ rows, which start at
 * list row first_. The source's signals drive it: a reset puts the window back at the top, a new
 * count adds or removes rows at its end, and changed rows are announced for repainting. No cell
 * values are kept here, since data() asks the source at each call. rows_ must match what the view
 * was last told, so it changes only between a begin and an end call.
 */
#include "gui/DataSourceModel.h"

#include "core/FieldTexts.h"
#include "core/catalogue/DataSource.h"
#include "core/import/IndexDate.h"

#include <algorithm>

namespace foliot::gui {
namespace {

// A cell shows the start of a text only. A long one (a description of megabytes) would be
// converted and laid out whole each time the grid paints or measures the cell.
constexpr std::size_t kCellBytes = 1024;

QString cellText(const std::string& value) {
  if (value.size() <= kCellBytes) return QString::fromStdString(value);
  // value[end] is the first byte left out. If a three-byte character starts at byte 1023, byte
  // 1024 is a continuation byte, so end steps back to 1023 and the whole character is dropped.
  std::size_t end = kCellBytes;
  while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80) --end;  // never inside a character
  return QString::fromUtf8(value.data(), static_cast<qsizetype>(end));
}

}  // namespace

DataSourceModel::DataSourceModel(DataSource& source, QObject* parent)
    : QAbstractTableModel(parent), source_(source), rows_(rowsFrom(0)) {
  onReset_ = source_.reset.connect([this] {
    beginResetModel();
    first_ = 0;
    rows_ = rowsFrom(0);
    endResetModel();
    emit windowChanged();
  });
  // The rows after the first page come in when the list's count does: the view keeps its place.
  onCounted_ = source_.counted.connect([this] {
    // The list now ends before the window begins, so no row could be shown from first_.
    // moveWindowTo emits windowChanged itself.
    if (first_ > 0 && first_ >= listRows()) {
      moveWindowTo(0);
      return;
    }
    const int rows = rowsFrom(first_);
    if (rows > rows_) {
      // Both bounds are inclusive: growing from 500 rows to 2000 inserts view rows 500 to 1999.
      beginInsertRows({}, rows_, rows - 1);
      rows_ = rows;
      endInsertRows();
    } else if (rows < rows_) {
      beginRemoveRows({}, rows, rows_ - 1);
      rows_ = rows;
      endRemoveRows();
    }
    // Sent even when rows_ stays the same, because a list can grow beyond a window that is already
    // full.
    emit windowChanged();
  });
  onRows_ = source_.rowsChanged.connect([this] {
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  });
}

int DataSourceModel::rowsFrom(std::int64_t first) const {
  const std::int64_t left = source_.rowCount() - first;
  // With 250,000 list rows and a window of 100,000, first = 200,000 gives 50,000. A first beyond
  // the end gives 0, and the upper bound keeps the cast within int.
  return static_cast<int>(std::clamp<std::int64_t>(left, 0, windowRows_));
}

std::int64_t DataSourceModel::listRows() const { return source_.rowCount(); }

void DataSourceModel::setWindowRows(int rows) {
  beginResetModel();
  windowRows_ = std::max(rows, 1);
  first_ = 0;
  rows_ = rowsFrom(0);
  endResetModel();
  emit windowChanged();
}

int DataSourceModel::viewRow(std::int64_t listRow) const {
  if (listRow < first_ || listRow >= first_ + rows_) return -1;
  return static_cast<int>(listRow - first_);
}

void DataSourceModel::moveWindowTo(std::int64_t top) {
  const std::int64_t last = std::max<std::int64_t>(listRows() - windowRows_, 0);
  // With the same 250,000 rows, top 120,000 gives first 70,000, while top 240,000 is held at
  // 150,000 so that the last window is still full.
  const std::int64_t first = std::clamp<std::int64_t>(top - windowRows_ / 2, 0, last);
  // A needless reset would cost the view its current row and scroll place. The row count is
  // compared too, as the list may have changed length under an unmoved window.
  if (first == first_ && rows_ == rowsFrom(first)) return;
  beginResetModel();
  first_ = first;
  rows_ = rowsFrom(first);
  endResetModel();
  emit windowChanged();
}

void DataSourceModel::setColumns(std::vector<GridColumn> columns) {
  beginResetModel();
  columns_ = std::move(columns);
  endResetModel();
}

// A table's cells have no children, so a valid parent has no rows.
int DataSourceModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int DataSourceModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DataSourceModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole) return {};
  const GridColumn& column = columns_[static_cast<std::size_t>(index.column())];
  const Field value = source_.value(first_ + index.row(), column.column);
  // An empty value shows as an empty string for Date and Text; for YesNo, yesNoText decides.
  switch (column.format) {
    case GridColumn::Format::YesNo: return QString::fromStdString(yesNoText(value));
    case GridColumn::Format::Date: return value ? QString::fromStdString(displayDate(*value)) : QString();
    case GridColumn::Format::Text: break;
  }
  return value ? cellText(*value) : QString();
}

QVariant DataSourceModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal && section >= 0 && section < columnCount()) {
    return columns_[static_cast<std::size_t>(section)].heading;
  }
  return {};
}

}  // namespace foliot::gui
