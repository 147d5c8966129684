/*
 * Builds a strip of four buttons that move a data source's current row. Each click turns into a
 * row number handed to the source given by attach(); without a source, clicks do nothing. The bar
 * computes relative steps from the source's own current row, so it follows moves made elsewhere.
 */
#include "gui/NavBar.h"

#include "core/catalogue/DataSource.h"

#include <QBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace foliot::gui {

NavBar::NavBar(const QString& name, const QString& caption, Qt::Orientation orientation, QWidget* parent)
    : QFrame(parent) {
  setObjectName(name);
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  auto* layout =
      new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);
  struct Button {
    const char* name;
    const char* text;
    const char* tip;
    void (NavBar::*move)();
  };
  const Button buttons[] = {{"First", "|\u25C0", "First", &NavBar::first},
                            {"Previous", "\u25C0", "Previous", &NavBar::previous},
                            {"Next", "\u25B6", "Next", &NavBar::next},
                            {"Last", "\u25B6|", "Last", &NavBar::last}};
  for (int i = 0; i < 4; ++i) {
    // Index 2 is Next, so the caption lands between Previous and Next; its stretch of 1 takes the
    // spare length.
    if (i == 2 && !caption.isEmpty()) {
      auto* label = new QLabel(caption, this);
      label->setAlignment(Qt::AlignCenter);
      layout->addWidget(label, 1);
    }
    auto* button = new QToolButton(this);
    // The bar's name keeps these distinct between bars: "dataltsite" gives "dataltsiteFirst".
    button->setObjectName(name + buttons[i].name);
    button->setText(QString::fromUtf8(buttons[i].text));
    button->setToolTip(buttons[i].tip);
    button->setAutoRaise(true);
    connect(button, &QToolButton::clicked, this, buttons[i].move);
    layout->addWidget(button);
  }
}

void NavBar::attach(DataSource* source) { source_ = source; }

void NavBar::first() {
  if (source_) source_->setCurrentRow(0);
}
void NavBar::previous() {
  if (source_) source_->setCurrentRow(source_->currentRow() - 1);
}
void NavBar::next() {
  if (source_) source_->setCurrentRow(source_->currentRow() + 1);
}
void NavBar::last() {
  if (!source_) return;
  // Must precede rowCount(), from which the target is derived: 10 rows give row 9, none give -1.
  source_->learnLength();
  source_->setCurrentRow(source_->rowCount() - 1);
}

}  // namespace foliot::gui
