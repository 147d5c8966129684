/*
 * Shows the rows of a DataSource in a table under a caption, where the model may hold only a
 * window of the whole list. A list row is the model's firstRow() plus the view's row, and the
 * conversions here rest on that sum. The source keeps the current row: a selection in the view is
 * passed to it, and its signals come back through showCurrentRow(). While the model is windowed,
 * listBar_ stands for the whole list in place of the view's own bar, and placing_ marks scrolling
 * done by the code, which the bars' handlers must ignore.
 */
#include "gui/DataGrid.h"

#include "core/catalogue/DataSource.h"
#include "gui/NavBar.h"
#include "gui/Twips.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace foliot::gui {

DataGrid::DataGrid(const QString& name, DataSource& source, QWidget* parent)
    : QFrame(parent),
      source_(source),
      caption_(new QLabel(this)),
      view_(new QTableView(this)),
      model_(new DataSourceModel(source, this)),
      listBar_(new QScrollBar(Qt::Vertical, this)) {
  setObjectName(name + "Frame");
  setFrameStyle(QFrame::Box | QFrame::Plain);
  caption_->setObjectName(name + "Caption");
  caption_->setAlignment(Qt::AlignCenter);
  // A label paints no background of its own, so without this the palette's Window colour would not
  // show.
  caption_->setAutoFillBackground(true);
  QPalette captionColours = caption_->palette();
  captionColours.setColor(QPalette::Window, QColor(0, 0, 128));
  captionColours.setColor(QPalette::WindowText, Qt::white);
  caption_->setPalette(captionColours);
  view_->setObjectName(name);
  // The grids use the small type of list windows, so that a date fits its column.
  QFont small = view_->font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  view_->setFont(small);
  view_->horizontalHeader()->setFont(small);
  view_->setModel(model_);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Heights are in twips, 1440 to the inch: 255 of them make 17 pixels at 96 dpi.
  view_->verticalHeader()->setDefaultSectionSize(toPixels(255, this));
  view_->verticalHeader()->setMinimumSectionSize(toPixels(200, this));
  view_->verticalHeader()->hide();
  view_->horizontalHeader()->setHighlightSections(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(caption_);
  auto* rows = new QHBoxLayout;
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  rows->addWidget(view_);
  rows->addWidget(listBar_);
  layout->addLayout(rows);
  listBar_->setObjectName(name + "ScrollBar");
  listBar_->hide();

  // With the window starting at list row 1000, view row 5 sets the source to 1005. An invalid
  // index leaves the source's row as it is.
  connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
    if (current.isValid()) source_.setCurrentRow(model_->firstRow() + current.row());
  });
  connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) source_.setCurrentRow(model_->firstRow() + index.row());
    emit rowDoubleClicked();
  });
  connect(model_, &DataSourceModel::windowChanged, this, [this] { placeScrollBar(); });
  // The view scrolled by the wheel or the current row: the list's bar follows, and the window
  // moves on before the view reaches its edge, once the view has finished what scrolled it.
  connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (placing_ || !model_->windowed()) return;
    {
      // Blocked, or the list's bar would answer by scrolling the view again through
      // scrollListTo().
      const QSignalBlocker quiet(listBar_);
      listBar_->setValue(static_cast<int>(model_->firstRow() + value));
    }
    // movePending_ keeps a burst of scroll steps from queueing more than one move.
    if (movePending_ || !windowMustMove(listRowAtTop())) return;
    movePending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          movePending_ = false;
          // Tested again, because the window or the scroll position may have changed before the
          // queued call runs.
          if (model_->windowed() && windowMustMove(listRowAtTop())) moveWindow(listRowAtTop());
        },
        Qt::QueuedConnection);
  });
  connect(listBar_, &QScrollBar::valueChanged, this, [this](int value) {
    if (!placing_) scrollListTo(value);
  });
  view_->installEventFilter(this);
  view_->viewport()->installEventFilter(this);
  onCurrent_ = source_.currentChanged.connect([this] { showCurrentRow(); });
  onReset_ = source_.reset.connect([this] { showCurrentRow(); });
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_->viewport() && event->type() == QEvent::Resize) placeScrollBar();
  // Enter on a row opens it as a double-click does, so that the keyboard alone gets around.
  if (watched == view_ && event->type() == QEvent::KeyPress) {
    const auto* press = static_cast<QKeyEvent*>(event);
    const int key = press->key();
    const bool control = press->modifiers() & Qt::ControlModifier;
    // The last row is the list's, not its first page's, before the count has arrived too.
    if (key == Qt::Key_End && control) source_.learnLength();
    if (model_->windowed()) {
      // The list's ends lie outside the window; a key moves from the current row, wherever the
      // list's bar has scrolled meanwhile, and the window moves on before the key meets its edge.
      if ((key == Qt::Key_End || key == Qt::Key_Home) && control) {
        source_.setCurrentRow(key == Qt::Key_End ? model_->listRows() - 1 : 0);
        // The key is consumed, since the view itself would go only to the end of its window.
        return true;
      }
      const std::int64_t row = source_.currentRow();
      const int shown = model_->viewRow(row);
      // If the view has lost the current row or stands on another, it is brought back first; the
      // key then goes on to the view and moves from there.
      if (shown < 0 || shown != view_->currentIndex().row()) {
        showCurrentRow();
      } else if (nearEdge(row)) {
        const std::int64_t top = listRowAtTop();
        // The scroll position is kept if the current row is near it. In a window of 400 rows, row
        // 1310 with the top at 1300 keeps 1300; with the top at 1000 it is 310 away, over the
        // limit of 100, and becomes the top itself.
        moveWindow(std::abs(row - top) < model_->windowRows() / 4 ? top : row);
      }
    }
    const QModelIndex current = view_->currentIndex();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && current.isValid()) {
      source_.setCurrentRow(model_->firstRow() + current.row());
      emit rowDoubleClicked();
      return true;
    }
  }
  return QFrame::eventFilter(watched, event);
}

int DataGrid::visibleRows() const {
  // As the view counts them for its own scroll range, once it has one.
  const QScrollBar* own = view_->verticalScrollBar();
  // The view scrolls by rows, so its maximum is the rows that do not fit: 400 rows with a maximum
  // of 380 leave 20 visible.
  if (own->maximum() > 0) return std::max(model_->rowCount() - own->maximum(), 1);
  const int rowHeight = std::max(view_->verticalHeader()->defaultSectionSize(), 1);
  return std::max(view_->viewport()->height() / rowHeight, 1);
}

std::int64_t DataGrid::listRowAtTop() const { return model_->firstRow() + view_->verticalScrollBar()->value(); }

void DataGrid::placeScrollBar() {
  const bool windowed = model_->windowed();
  view_->setVerticalScrollBarPolicy(windowed ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  listBar_->setVisible(windowed);
  if (!windowed) return;
  const int page = visibleRows();
  // Setting the range can clamp the value and signal a change, which would scroll the list.
  const QSignalBlocker quiet(listBar_);
  listBar_->setRange(0, static_cast<int>(std::max<std::int64_t>(model_->listRows() - page, 0)));
  listBar_->setPageStep(page);
  listBar_->setValue(static_cast<int>(model_->firstRow() + view_->verticalScrollBar()->value()));
}

// Tells whether a list row is outside the window or within a quarter of its size from an edge that
// has more list beyond it. A window of 400 rows from 1000 in a list of 5000 has a margin of 100:
// rows 1100 to 1299 are clear, the others near. At the list's own ends there is nothing to move on
// to, so that edge does not count.
bool DataGrid::nearEdge(std::int64_t row) const {
  const std::int64_t first = model_->firstRow();
  const std::int64_t end = first + model_->rowCount();
  const std::int64_t margin = model_->windowRows() / 4;
  return row < first || row >= end || (row < first + margin && first > 0) ||
         (row >= end - margin && end < model_->listRows());
}

bool DataGrid::windowMustMove(std::int64_t top) const { return nearEdge(top) || nearEdge(top + visibleRows() - 1); }

void DataGrid::scrollListTo(std::int64_t top) {
  if (windowMustMove(top)) {
    moveWindow(top);
    return;
  }
  // The former value is put back rather than false, so that a nested call does not end the guard
  // of an outer one.
  const bool was = placing_;
  placing_ = true;
  view_->verticalScrollBar()->setValue(static_cast<int>(top - model_->firstRow()));
  placing_ = was;
}

// Asks the model for a window around the list row top and scrolls the view so that this row is
// uppermost again.
void DataGrid::moveWindow(std::int64_t top) {
  const int column = std::max(view_->currentIndex().column(), 0);
  const bool was = placing_;
  placing_ = true;
  model_->moveWindowTo(top);
  view_->doItemsLayout();  // the view's scroll range, for the place put back below
  // The reset left the view without a current row and at its top: both are put back.
  const int current = model_->viewRow(source_.currentRow());
  // A negative row means the current row lies outside the new window: the view then shows none,
  // while the source still keeps it.
  if (current >= 0) {
    view_->selectionModel()->setCurrentIndex(model_->index(current, column),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  view_->verticalScrollBar()->setValue(static_cast<int>(top - model_->firstRow()));
  placing_ = was;
  // The scroll handler ignored the changes made above, so the list's bar is brought into line
  // here.
  placeScrollBar();
}

NavBar* DataGrid::addNavBar(const QString& name) {
  auto* bar = new NavBar(name, {}, Qt::Horizontal, this);
  bar->attach(&source_);
  bar->setFixedHeight(toPixels(330, this));
  // The cast holds because the constructor installs a QVBoxLayout on the frame.
  static_cast<QVBoxLayout*>(layout())->addWidget(bar);
  return bar;
}

void DataGrid::setCaption(const QString& caption) { caption_->setText(caption); }

void DataGrid::setColumns(std::vector<GridColumn> columns) {
  // The model comes first, since widths can be set only for columns that exist.
  model_->setColumns(columns);
  for (std::size_t i = 0; i < columns.size(); ++i)
    view_->setColumnWidth(static_cast<int>(i), toPixels(columns[i].widthTwips, this));
  showCurrentRow();
}

void DataGrid::showCurrentRow() {
  const std::int64_t listRow = source_.currentRow();
  if (listRow < 0 || model_->columnCount() == 0) return;
  if (model_->viewRow(listRow) < 0) moveWindow(listRow);
  const int row = model_->viewRow(listRow);
  if (row < 0) return;
  const QModelIndex current = view_->currentIndex();
  // This also ends the echo when a selection in the view sets the source's row and the source
  // signals back.
  if (current.isValid() && current.row() == row) return;
  const QModelIndex target = model_->index(row, current.isValid() ? current.column() : 0);
  view_->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  view_->scrollTo(target);
}

}  // namespace foliot::gui
