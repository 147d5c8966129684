/*
 * Shows a running transfer's figures in a fixed-size window and turns the user's wish to stop into
 * a flag and a signal. The caller hands its figures to showProgress, which draws them and lets
 * pending events run, so clicks are handled inside that call. The Abort button and the window's
 * close box both end in abort, and the window stays open until unload is called. Nothing here
 * stops the transfer itself: that is left to whoever receives abortPressed or reads aborted().
 */
#include "gui/FrmFetching.h"

#include "core/fetch/FetchTexts.h"
#include "gui/Twips.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace foliot::gui {
namespace {

// As the import's window: often enough for Abort to act at once, rarely enough that the
// repainting costs the transfer nothing.
constexpr qint64 kYieldIntervalMs = 8;
constexpr int kWidth = 4335;  // twips: room for "12345 of 67890" and a rate
constexpr int kHeight = 2835;

QLabel* labelPanel(QWidget* parent, const char* name, const QString& caption, QFrame::Shadow shadow) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  label->setFrameStyle(QFrame::Panel | shadow);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

FrmFetching::FrmFetching(const QString& title, QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("frmFetching");
  setWindowTitle("Foliot..." + title);
  QPalette grey = palette();
  grey.setColor(QPalette::Window, QColor(192, 192, 192));
  grey.setColor(QPalette::Base, QColor(192, 192, 192));
  setPalette(grey);
  setAutoFillBackground(true);

  auto* panel = new QFrame(this);
  panel->setObjectName("pnlFetching");
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setGeometry(twipsRect(0, 0, kWidth, kHeight, this));
  struct Row {
    const char* labelName;
    const char* caption;
    const char* valueName;
    int top;
    QLabel** value;
  };
  // Each row holds the address of the member it fills, so the loop both builds the labels and sets
  // done_, bytes_, rate_ and failed_. The value column starts at 2100 and is 4335 - 2220 = 2115
  // wide, so it ends at 4215, 120 twips short of the panel's edge.
  const Row rows[] = {{"lblDone", "Files Done:", "txtDone", 120, &done_},
                      {"lblBytes", "Received:", "txtBytes", 540, &bytes_},
                      {"lblRate", "Rate:", "txtRate", 960, &rate_},
                      {"lblFailed", "Failed:", "txtFailed", 1380, &failed_}};
  for (const Row& row : rows) {
    labelPanel(panel, row.labelName, row.caption, QFrame::Raised)
        ->setGeometry(twipsRect(120, row.top, 1875, 375, this));
    *row.value = labelPanel(panel, row.valueName, "0", QFrame::Sunken);
    (*row.value)->setGeometry(twipsRect(2100, row.top, kWidth - 2220, 375, this));
  }
  cmdAbort_ = new QPushButton("Abort", panel);
  cmdAbort_->setObjectName("cmdAbort");
  cmdAbort_->setGeometry(twipsRect(180, 1860, kWidth - 360, 375, this));
  auto* status = new QFrame(panel);
  status->setObjectName("pnlstatus");
  status->setFrameStyle(QFrame::Panel | QFrame::Raised);
  status->setGeometry(twipsRect(120, 2295, kWidth - 240, 435, this));
  txtStatus_ = new QLineEdit(status);
  txtStatus_->setObjectName("txtStatus");
  txtStatus_->setReadOnly(true);
  txtStatus_->setFocusPolicy(Qt::NoFocus);
  txtStatus_->setGeometry(twipsRect(60, 60, kWidth - 360, 315, this));

  connect(cmdAbort_, &QPushButton::clicked, this, &FrmFetching::abort);
  setFixedSize(panel->size());
  if (const QScreen* screen = QGuiApplication::primaryScreen()) move(screen->geometry().center() - rect().center());
  sinceYield_.start();
}

// A hidden window lets the call through whatever the clock says, so the first progress shows at
// once. Figures that arrive too early are dropped, not kept for later.
void FrmFetching::showProgress(const FetchProgress& progress) {
  if (sinceYield_.isValid() && sinceYield_.elapsed() < kYieldIntervalMs && isVisible()) return;
  update(progress);
  if (!isVisible()) show();
  // An Abort click is handled in here, so aborted() may have turned true when this returns. The
  // clock restarts afterwards, which keeps the time spent on events out of the interval.
  QCoreApplication::processEvents();
  sinceYield_.restart();
}

void FrmFetching::update(const FetchProgress& progress) {
  done_->setText(QString::fromStdString(doneText(progress.done, progress.total)));
  bytes_->setText(QString::fromStdString(byteText(progress.bytes)));
  rate_->setText(QString::fromStdString(rateText(progress.bytesPerSecond)));
  failed_->setText(QString::number(progress.failed));
  // After an abort the counts still change, but the status line keeps the abort message.
  if (aborted_) return;
  QStringList names;
  for (const std::string& name : progress.current) names << QString::fromStdString(name);
  txtStatus_->setText(names.isEmpty() ? QString() : " " + names.join(", "));
}

// The flag is set before the signal, so a slot that reads aborted() sees true, and a second click
// or close emits nothing.
void FrmFetching::abort() {
  if (aborted_) return;
  aborted_ = true;
  txtStatus_->setText(" Aborting; the partial files are kept.");
  emit abortPressed();
}

void FrmFetching::unload() {
  // Must come before close(), which runs closeEvent at once: without the flag the close would
  // count as an abort and be refused.
  unloading_ = true;
  hide();
  close();
}

void FrmFetching::closeEvent(QCloseEvent* event) {
  if (unloading_) {
    event->accept();
    return;
  }
  // Nothing could show the fetch any more: closing the window is its Abort.
  abort();
  event->ignore();
}

}  // namespace foliot::gui
