#include "gui/FrmWorking.h"

#include "core/Workspace.h"
#include "core/layout/WorkingLayout.h"
#include "gui/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace foliot::gui {
namespace {

// The window system runs this often during an import: often enough for Abort to act at once,
// rarely enough that a million lines are not slowed by repainting.
constexpr qint64 kYieldIntervalMs = 8;
// How long a new window is waited for, at most, before the work goes on without it.
constexpr qint64 kExposeWaitMs = 2000;
constexpr int kExposeTickMs = 20;

const QColor kLightGrey(192, 192, 192);

QFrame* panel(QWidget* parent, const char* name, QFrame::Shadow shadow) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(name);
  frame->setFrameStyle(QFrame::Panel | shadow);
  frame->setLineWidth(1);
  return frame;
}

QLabel* labelPanel(QWidget* parent, const char* name, const char* caption, QFrame::Shadow shadow) {
  auto* label = new QLabel(QString::fromUtf8(caption), parent);
  label->setObjectName(name);
  label->setFrameStyle(QFrame::Panel | shadow);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

FrmWorking::FrmWorking(StartupValues& values, QWidget* parent) : QWidget(parent, Qt::Window), values_(values) {
  setObjectName("frmWorking");
  setWindowTitle("Foliot...Working");
  QPalette grey = palette();
  grey.setColor(QPalette::Window, kLightGrey);
  grey.setColor(QPalette::Base, kLightGrey);
  setPalette(grey);
  setAutoFillBackground(true);

  pnlWorking_ = panel(this, "pnlWorking", QFrame::Raised);
  pnlWorking_->setGeometry(twipsRect(0, 0, 3135, 3375, this));

  struct Row {
    const char* labelName;
    const char* caption;
    const char* counterName;
    int top;
  };
  constexpr Row kRows[4] = {{"Panel3D2", "Sites Added:", "txtSites", 120},
                            {"Panel3D4", "Directories Added:", "txtdirs", 540},
                            {"Panel3D3", "Files Added:", "txtfiles", 960},
                            {"Panel3D1", "Files Updated:", "txtfilesupdated", 1380}};
  for (std::size_t i = 0; i < 4; ++i) {
    const Row& row = kRows[i];
    labelPanel(pnlWorking_, row.labelName, row.caption, QFrame::Raised)
        ->setGeometry(twipsRect(120, row.top, 1875, 375, this));
    counters_[i] = labelPanel(pnlWorking_, row.counterName, "0", QFrame::Sunken);
    counters_[i]->setGeometry(twipsRect(2100, row.top, 855, 375, this));
  }

  cmdAbort_ = new QPushButton("Abort", pnlWorking_);
  cmdAbort_->setObjectName("cmdAbort");
  cmdAbort_->setGeometry(twipsRect(180, 1980, 2775, 375, this));
  cmdshowmain_ = new QPushButton("Show Main", pnlWorking_);
  cmdshowmain_->setObjectName("cmdshowmain");
  cmdshowmain_->setGeometry(twipsRect(180, 2400, 2775, 375, this));

  pnlstatus_ = panel(pnlWorking_, "pnlstatus", QFrame::Raised);
  pnlstatus_->setGeometry(twipsRect(120, 2820, 2835, 435, this));
  txtStatus_ = new QLineEdit(pnlstatus_);
  txtStatus_->setObjectName("txtStatus");
  txtStatus_->setReadOnly(true);
  txtStatus_->setFocusPolicy(Qt::NoFocus);
  txtStatus_->setGeometry(twipsRect(60, 60, 2715, 315, this));

  connect(cmdAbort_, &QPushButton::clicked, this, &FrmWorking::abortClicked);
  connect(cmdshowmain_, &QPushButton::clicked, this, &FrmWorking::showMainClicked);
  connect(qApp, &QGuiApplication::commitDataRequest, this, &FrmWorking::sessionEnding);

  // The outer size leaves the panel its design size under the resize rule.
  const WorkingLayout design = layoutWorkingWindow({0, 0});
  resize(toPixels(3135 - design.panel.width, this), toPixels(3375 - design.panel.height, this));
  // Centred on the screen, as it appears when the import reads a header.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect available = screen->geometry();
    move(available.center() - rect().center());
  }
  sinceYield_.start();
}

void FrmWorking::setStatus(const std::string& text) {
  pendingStatus_ = text;
  dirty_ = true;
}

void FrmWorking::setCounter(ImportCounter counter, std::int64_t value) {
  pendingCounters_[static_cast<std::size_t>(counter)] = value;
  dirty_ = true;
}

void FrmWorking::flush() {
  if (!dirty_) return;
  dirty_ = false;
  txtStatus_->setText(QString::fromStdString(pendingStatus_));
  for (std::size_t i = 0; i < counters_.size(); ++i) {
    // A counter that never rose keeps its design caption "0".
    if (pendingCounters_[i] != 0) counters_[i]->setText(QString::number(pendingCounters_[i]));
  }
}

void FrmWorking::showWindow() {
  flush();
  if (!isVisible()) {
    show();
    waitUntilExposed();
  }
  repaint();
}

void FrmWorking::waitUntilExposed() {
  // The window manager maps a new window a moment after it is shown. A paint before that is
  // lost, and a long step that follows (building an index of ten million files) would leave the
  // window black until its end.
  QElapsedTimer waited;
  waited.start();
  QTimer wake;  // the wait for events ends at the latest with this timer's tick
  wake.start(kExposeTickMs);
  while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < kExposeWaitMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  QCoreApplication::processEvents();
}

void FrmWorking::yieldToWindowSystem() {
  if (sinceYield_.elapsed() < kYieldIntervalMs) return;
  flush();
  QCoreApplication::processEvents();
  sinceYield_.restart();
}

void FrmWorking::showMainFlagRead() {
  updateShowMainCaption();
  cmdshowmain_->repaint();
}

void FrmWorking::updateShowMainCaption() {
  cmdshowmain_->setText(values_.showMainFlag != 0 ? "Show Main After Load" : "Close After Load");
}

void FrmWorking::abortClicked() {
  values_.flags.abort = 1;
  emit abortPressed();
}

void FrmWorking::showMainClicked() {
  values_.showMainFlag = values_.showMainFlag == -1 ? 0 : -1;
  updateShowMainCaption();
}

void FrmWorking::sessionEnding() {
  // The desktop session is ending: the import stops at its next line, nothing is kept and
  // no main window follows.
  values_.endSoon();
}

void FrmWorking::unload() {
  unloading_ = true;
  hide();
  setWindowState(Qt::WindowNoState);
  close();
}

void FrmWorking::closeEvent(QCloseEvent* event) {
  if (unloading_) {
    event->accept();
    return;
  }
  // The user's close only hides the window; the import goes on.
  hide();
  event->ignore();
}

void FrmWorking::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) {
    update();
    return;
  }
  const QRect outer = frameGeometry();
  const WorkingLayout layout = layoutWorkingWindow({toTwips(outer.width(), this), toTwips(outer.height(), this)});
  pnlWorking_->resize(toPixels(layout.panel.width, this), toPixels(layout.panel.height, this));
  for (QLabel* counter : counters_) counter->resize(toPixels(layout.counterWidth, this), counter->height());
  pnlstatus_->resize(toPixels(layout.statusPanelWidth, this), pnlstatus_->height());
  cmdAbort_->resize(toPixels(layout.buttonWidth, this), cmdAbort_->height());
  cmdshowmain_->resize(toPixels(layout.buttonWidth, this), cmdshowmain_->height());
  update();
}

}  // namespace foliot::gui
