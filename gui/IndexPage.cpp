/*
 * Lets the user browse keyword entries, edit an entry's word and refresh its matches, with
 * controls placed on a panel that the caller supplies. The grids and the functions behind the
 * buttons work on the same row sets in the workspace, and its signals bring the selected word and
 * the visibility back to the controls. The page passes itself to the refreshes as their progress
 * sink, so they move the gauge and let events through while busy() guards the window.
 */
#include "gui/IndexPage.h"

#include "core/LongWork.h"
#include "core/Workspace.h"
#include "core/base/Basics.h"
#include "core/keywords/KeywordIndex.h"
#include "core/ports/Messages.h"
#include "gui/BusyScope.h"
#include "gui/DataGrid.h"
#include "gui/Twips.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <limits>

namespace foliot::gui {
namespace {
// The window system runs this often during a refresh: the gauge moves, the lists respond.
constexpr qint64 kYieldIntervalMs = 8;
// A refresh runs in one transaction: one that failed left the links as they were.
constexpr const char* kNotRefreshed = "The keyword index could not be refreshed; its matches are as they were.";
constexpr const char* kNotDeleted = "The keyword entry could not be deleted.";
}  // namespace

// The page object is a child of the panel and is deleted with it. ws and messages are kept by
// reference and must outlive it.
IndexPage::IndexPage(Workspace& ws, Messages& messages, QWidget* page, QWidget* window)
    : QObject(page), ws_(ws), messages_(messages), window_(window) {
  grdIndex_ = new DataGrid("grdIndex", ws.data.index, page);
  grdIndex_->setGeometry(twipsRect(180, 180, 2355, 3315, page));
  grdIndex_->setCaption("Index");
  grdIndex_->setColumns({{"Word", "word", 2000}});
  gagIndex_ = new QProgressBar(page);
  gagIndex_->setObjectName("gagIndex");
  gagIndex_->setOrientation(Qt::Vertical);
  gagIndex_->setTextVisible(false);
  gagIndex_->setGeometry(twipsRect(2640, 180, 255, 2895, page));
  gagIndex_->hide();
  grdMatches_ = new DataGrid("grdMatches", ws.data.matches, page);
  grdMatches_->setGeometry(twipsRect(2940, 180, 3015, 2955, page));
  grdMatches_->setCaption("Matches");
  grdMatches_->setColumns({{"Files", "name", 1300}, {"Description", "dsc", 8500}});
  grdMatches_->hide();
  pnlmatches_ = new QLabel("Click New to Make Entry", page);
  pnlmatches_->setObjectName("pnlmatches");
  pnlmatches_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  pnlmatches_->setAlignment(Qt::AlignCenter);
  pnlmatches_->setGeometry(twipsRect(2940, 3180, 3015, 315, page));
  // The field is a child of the label and covers it completely, so the label's prompt shows only
  // while the field is hidden.
  txtIndexWord_ = new QLineEdit(pnlmatches_);
  txtIndexWord_->setObjectName("txtIndexWord");
  txtIndexWord_->setGeometry(0, 0, pnlmatches_->width(), pnlmatches_->height());
  txtIndexWord_->hide();
  txtIndexWord_->installEventFilter(this);
  connect(txtIndexWord_, &QLineEdit::textChanged, this, [this] { wordChanged_ = true; });
  // Enter saves the word as leaving the field does; the caret stays for the next change.
  connect(txtIndexWord_, &QLineEdit::returnPressed, this, &IndexPage::saveWord);

  struct Button {
    const char* name;
    const char* caption;
    int left;
    int width;
    std::function<void()> action;
  };
  // The array ends with the constructor, but connect() keeps its own copy of each action. The
  // actions therefore capture only this.
  const Button buttons[] = {
      {"cmdRefreshAll", "Refresh All", 180, 1395,
       [this] { busy(kNotRefreshed, [this] { tell(refreshAllKeywords(ws_, *this)); }); }},
      {"cmdRefresh", "Refresh", 2760, 855,
       [this] { busy(kNotRefreshed, [this] { tell(refreshKeyword(ws_, *this)); }); }},
      {"cmdMark", "Mark", 3840, 735, [this] { markMatch(ws_.handle(), ws_.data, ws_.window()); }},
      {"Command3D2", "Del", 4680, 615,
       [this] { busy(kNotDeleted, [this] { deleteKeywordEntry(ws_.catalogue->db(), ws_.data, ws_.window()); }); }},
      {"Command3D1", "New", 5340, 615,
       [this] {
         newKeywordEntry(ws_.catalogue->db(), ws_.data, ws_.window());
         // A hidden widget cannot take the focus, so the field is shown first. The FocusIn that
         // follows clears wordChanged_, and leaving the field without typing then saves nothing.
         txtIndexWord_->show();
         txtIndexWord_->setFocus(Qt::OtherFocusReason);
       }},
  };
  for (const Button& b : buttons) {
    auto* button = new QPushButton(b.caption, page);
    button->setObjectName(b.name);
    button->setGeometry(twipsRect(b.left, 3600, b.width, 375, page));
    connect(button, &QPushButton::clicked, this, b.action);
  }
  connect(grdMatches_, &DataGrid::rowDoubleClicked, this, [this] { goToMatch(ws_); });

  // The word field shows the selected entry's word; moving through the list saves nothing.
  const auto showWord = [this] {
    // setText() would emit textChanged and mark the word as edited, although the user only
    // selected an entry. An entry without a word empties the field.
    const bool blocked = txtIndexWord_->blockSignals(true);
    txtIndexWord_->setText(QString::fromStdString(ws_.data.index.currentValue("word").value_or("")));
    txtIndexWord_->blockSignals(blocked);
  };
  onIndexCurrent_ = ws.data.index.currentChanged.connect(showWord);
  onTexts_ = ws.textsSignal.connect([this] { showTexts(); });
  // elapsed() is undefined on a timer that was never started, and yieldToWindowSystem() calls it
  // first.
  sinceYield_.start();
}

QWidget* IndexPage::matchesGrid() const { return grdMatches_; }
QWidget* IndexPage::matchesPanel() const { return pnlmatches_; }

void IndexPage::showTexts() {
  txtIndexWord_->setVisible(ws_.texts.wordFieldVisible);
  grdMatches_->setVisible(ws_.texts.matchesVisible);
}

// Only watches: the base class's result is passed on, so the field still handles the event itself.
// Focus also leaves when another window becomes active, and that saves the word too.
bool IndexPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtIndexWord_) {
    if (event->type() == QEvent::FocusIn) {
      wordChanged_ = false;
    } else if (event->type() == QEvent::FocusOut) {
      saveWord();
    }
  }
  return QObject::eventFilter(watched, event);
}

void IndexPage::saveWord() {
  if (!wordChanged_) return;
  // Cleared before the save: if the message from tell() takes the focus, the FocusOut comes back
  // here and returns at once. Without a current entry there is no row to take the word, and it is
  // not stored.
  wordChanged_ = false;
  if (ws_.data.index.currentKey()) {
    ws_.data.index.setField("word", txtIndexWord_->text().toStdString());
    tell(saveKeywordWord(ws_.data, ws_.window()));
  }
}

void IndexPage::tell(const std::optional<std::string>& text) {
  if (text) messages_.show({*text, {}, MessageStyle::Exclamation});
}

template <typename F>
void IndexPage::busy(const char* what, F&& f) {
  try {
    // Both guards live inside the try block, so they are gone before the handler shows its
    // message.
    const LongWork work(ws_.longWorks());
    const BusyScope scope({window_});
    f();
  } catch (const std::exception& e) {
    messages_.show({std::string(what) + std::string(texts::kLineBreak) + e.what(), {}, MessageStyle::Exclamation});
  }
}

void IndexPage::setGauge(bool visible, std::int64_t maximum, std::int64_t value) {
  // The gauge counts in int; very large work is scaled down alike at both ends.
  const std::int64_t limit = std::numeric_limits<int>::max();
  // Division rounds down, hence the + 1. For a maximum of 3,000,000,000 the quotient is 1 and the
  // divisor 2, so the gauge runs to 1,500,000,000, and a value of 750,000,000 shows as
  // 375,000,000.
  const std::int64_t divisor = maximum > limit ? maximum / limit + 1 : 1;
  gagIndex_->setMaximum(static_cast<int>(maximum / divisor));
  gagIndex_->setValue(static_cast<int>(value / divisor));
  if (gagIndex_->isVisible() != visible) gagIndex_->setVisible(visible);
}

void IndexPage::yieldToWindowSystem() {
  if (sinceYield_.elapsed() < kYieldIntervalMs) return;
  QCoreApplication::processEvents();
  // Restarted after the events are handled, so the work gets its full interval however long they
  // took.
  sinceYield_.restart();
}

}  // namespace foliot::gui
