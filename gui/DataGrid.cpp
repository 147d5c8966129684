#include "gui/DataGrid.h"

#include "core/catalogue/DataSource.h"
#include "gui/NavBar.h"
#include "gui/Twips.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace foliot::gui {

DataGrid::DataGrid(const QString& name, DataSource& source, QWidget* parent)
    : QFrame(parent),
      source_(source),
      caption_(new QLabel(this)),
      view_(new QTableView(this)),
      model_(new DataSourceModel(source, this)) {
  setObjectName(name + "Frame");
  setFrameStyle(QFrame::Box | QFrame::Plain);
  caption_->setObjectName(name + "Caption");
  caption_->setAlignment(Qt::AlignCenter);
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
  view_->verticalHeader()->setDefaultSectionSize(toPixels(255, this));
  view_->verticalHeader()->setMinimumSectionSize(toPixels(200, this));
  view_->verticalHeader()->hide();
  view_->horizontalHeader()->setHighlightSections(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(caption_);
  layout->addWidget(view_);

  connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
    if (current.isValid()) source_.setCurrentRow(current.row());
  });
  connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) source_.setCurrentRow(index.row());
    emit rowDoubleClicked();
  });
  view_->installEventFilter(this);
  onCurrent_ = source_.currentChanged.connect([this] { showCurrentRow(); });
  onReset_ = source_.reset.connect([this] { showCurrentRow(); });
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event) {
  // Enter on a row opens it as a double-click does, so that the keyboard alone gets around.
  if (watched == view_ && event->type() == QEvent::KeyPress) {
    const auto* press = static_cast<QKeyEvent*>(event);
    const int key = press->key();
    const QModelIndex current = view_->currentIndex();
    // The last row is the list's, not its first page's, before the count has arrived too.
    if (key == Qt::Key_End && (press->modifiers() & Qt::ControlModifier)) source_.learnLength();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && current.isValid()) {
      source_.setCurrentRow(current.row());
      emit rowDoubleClicked();
      return true;
    }
  }
  return QFrame::eventFilter(watched, event);
}

NavBar* DataGrid::addNavBar(const QString& name) {
  auto* bar = new NavBar(name, {}, Qt::Horizontal, this);
  bar->attach(&source_);
  bar->setFixedHeight(toPixels(330, this));
  static_cast<QVBoxLayout*>(layout())->addWidget(bar);
  return bar;
}

void DataGrid::setCaption(const QString& caption) { caption_->setText(caption); }

void DataGrid::setColumns(std::vector<GridColumn> columns) {
  model_->setColumns(columns);
  for (std::size_t i = 0; i < columns.size(); ++i)
    view_->setColumnWidth(static_cast<int>(i), toPixels(columns[i].widthTwips, this));
  showCurrentRow();
}

void DataGrid::showCurrentRow() {
  const auto row = static_cast<int>(source_.currentRow());
  if (row < 0 || model_->columnCount() == 0) return;
  const QModelIndex current = view_->currentIndex();
  if (current.isValid() && current.row() == row) return;
  const QModelIndex target = model_->index(row, current.isValid() ? current.column() : 0);
  view_->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  view_->scrollTo(target);
}

}  // namespace foliot::gui
