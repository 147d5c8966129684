// Every window and dialog at its design size and the default font, offscreen: each visible control
// lies inside the widget that holds it, and no caption, button text or menu title is cut.

#include "core/Workspace.h"
#include "core/listings/ListingQuestion.h"
#include "gui/FrmDir.h"
#include "gui/FrmEdit.h"
#include "gui/FrmFiles.h"
#include "gui/FrmSite.h"
#include "gui/FrmWorking.h"
#include "gui/ListingImportDialog.h"
#include "tests/gui/MainWindowFixture.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

namespace {

// Builds the words that point to a widget in a fault. Labels and buttons add their text to the
// object name, as in cmdMark "Mark"; other widgets put their class name first, which still tells
// something when the object name is empty.
QString nameOf(const QWidget* w) {
  const QString name = w->objectName().isEmpty() ? QString("(unnamed)") : w->objectName();
  if (const auto* label = qobject_cast<const QLabel*>(w)) return name + " \"" + label->text() + '"';
  if (const auto* button = qobject_cast<const QAbstractButton*>(w)) return name + " \"" + button->text() + '"';
  return QString(w->metaObject()->className()) + ' ' + name;
}

// The text a button draws, its mnemonic marks taken out.
QString shownText(const QAbstractButton* button) {
  QString text = button->text();
  // A doubled ampersand stands for a drawn one, so it is parked as U+FFFF while the single marks
  // go. "Save && &Close" becomes "Save & Close"; removing the marks first would lose the drawn one
  // as well.
  text.replace("&&", QString(QChar(0xFFFF))).remove('&').replace(QChar(0xFFFF), "&");
  return text;
}

QString wider(int needed, int width) { return QString(": needs %1 px, it is %2 px wide").arg(needed).arg(width); }

// Adds a fault when a widget's own text needs more room than it has. The order of the casts
// matters: a check box is also a QAbstractButton, so it must be caught before the general button
// case. Widgets of other kinds add nothing.
void checkText(const QWidget* w, QStringList& faults) {
  if (const auto* label = qobject_cast<const QLabel*>(w)) {
    // A label that sizes itself with Ignored elides its text on purpose.
    if (label->text().isEmpty() || label->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored) return;
    // A wrapped label trades width for lines, so its width proves nothing; the height its text
    // takes at the present width is what can be too large.
    if (label->wordWrap()) {
      const int needed = label->heightForWidth(label->width());
      if (needed > label->height()) {
        faults << nameOf(w) + QString(": its lines need %1 px, it is %2 px high").arg(needed).arg(label->height());
      }
    } else if (label->sizeHint().width() > label->width()) {
      faults << nameOf(w) + wider(label->sizeHint().width(), label->width());
    }
    return;
  }
  if (const auto* box = qobject_cast<const QCheckBox*>(w)) {
    // The size hint of a check box covers its indicator and the gap beside it, so it can be
    // compared with the width as it is.
    if (box->sizeHint().width() > box->width()) faults << nameOf(w) + wider(box->sizeHint().width(), box->width());
    return;
  }
  if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
    if (button->text().isEmpty()) return;
    // A push button's text keeps the style's margin inside the frame (the style's minimum width of
    // a push button is no part of the text's room); a tool button draws its text inside its frame.
    const QStyle* style = button->style();
    const int frames = 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    const bool push = qobject_cast<const QPushButton*>(button);
    // With a frame of 2 px and a button margin of 6 px, a push button adds 4 + 6 = 10 px to its
    // text and a tool button only 4.
    const int margins = frames + (push ? style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) : 0);
    const int needed = button->fontMetrics().horizontalAdvance(shownText(button)) + margins;
    if (needed > button->width()) faults << nameOf(w) + wider(needed, button->width());
  }
}

void checkMenuBar(const QMenuBar* bar, QStringList& faults) {
  // Titles that do not fit go behind the bar's extension button.
  const auto* extension = bar->findChild<QToolButton*>("qt_menubar_ext_button");
  const QString where = "menu bar of " + bar->window()->objectName();
  if (extension && extension->isVisible()) faults << where + ": titles hidden behind its extension button";
  for (QAction* action : bar->actions()) {
    const QRect place = bar->actionGeometry(action);
    // An empty rectangle means the bar gave the title no place. Actions hidden on purpose are
    // passed over, as they have none either.
    if (action->isVisible() && (place.isEmpty() || !bar->rect().contains(place))) {
      faults << where + ": \"" + action->text() + "\" does not show";
    }
  }
  // The corner widget shares the bar's strip, so a title can lie inside the bar and still be
  // covered by it.
  if (const QWidget* corner = bar->cornerWidget(Qt::TopRightCorner)) {
    for (QAction* action : bar->actions()) {
      if (bar->actionGeometry(action).intersects(corner->geometry())) {
        faults << where + ": \"" + action->text() + "\" lies under " + corner->objectName();
      }
    }
  }
}

void checkTabBar(const QTabBar* bar, QStringList& faults) {
  for (int i = 0; i < bar->count(); ++i) {
    QString text = bar->tabText(i);
    // The marks are taken out of the local copy only; the fault below reads the tab's text afresh
    // and so shows it as it was set.
    const int needed = bar->fontMetrics().horizontalAdvance(text.remove('&')) +
                       bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
    // Both conditions are needed: a tab can be wide enough for its text and still run past the end
    // of the bar.
    if (bar->tabRect(i).width() < needed || !bar->rect().contains(bar->tabRect(i))) {
      faults << "tab \"" + bar->tabText(i) + "\" is cut";
    }
  }
}

// Walks the controls the program placed; the parts a Qt control builds for itself are its own.
void checkChildren(const QWidget* parent, QStringList& faults) {
  for (QObject* object : parent->children()) {
    auto* w = qobject_cast<QWidget*>(object);
    // Dialogs and other windows may be children too, but their geometry is not relative to the
    // parent. Hidden widgets are skipped with all they hold, so a caller must bring up whatever it
    // wants checked.
    if (!w || w->isWindow() || !w->isVisible()) continue;
    if (auto* bar = qobject_cast<QMenuBar*>(w)) {
      checkMenuBar(bar, faults);
      continue;
    }
    // A child's geometry is in its parent's coordinates, where the parent's own area starts at
    // 0,0. In a parent 100 px wide, a control at x 90 that is 20 px wide ends at 110 and is
    // reported.
    if (!parent->rect().contains(w->geometry())) {
      const QRect g = w->geometry();
      faults << nameOf(w) + QString(" at %1,%2 %3x%4 leaves %5 (%6x%7)")
                                .arg(g.x())
                                .arg(g.y())
                                .arg(g.width())
                                .arg(g.height())
                                .arg(nameOf(parent))
                                .arg(parent->width())
                                .arg(parent->height());
    }
    checkText(w, faults);
    if (auto* tabs = qobject_cast<QTabBar*>(w)) checkTabBar(tabs, faults);
    // A QTabWidget is not in this list, so the walk goes on through it to its tab bar and the
    // controls of its current page.
    const bool builtByQt = qobject_cast<QAbstractScrollArea*>(w) || qobject_cast<QComboBox*>(w) ||
                           qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractButton*>(w) ||
                           qobject_cast<QTabBar*>(w);
    if (!builtByQt) checkChildren(w, faults);
  }
}

QStringList faultsOf(QWidget* window) {
  // Showing a window or changing its tab can leave layout and resize events waiting; they are
  // delivered first so that the geometry read is the final one.
  QCoreApplication::processEvents();
  QStringList faults;
  checkChildren(window, faults);
  return faults;
}

// A question filled in by hand, so that the import dialog can be shown without reading a listing.
foliot::ListingQuestionText listingQuestion() {
  foliot::ListingQuestionText q;
  q.fileName = "/home/user/listings/cica/ls-lR";
  q.formatName = "ls-lR listing";
  q.site = "ftp.cica.example";
  q.top = "/pub/win3";
  q.directories = 3;
  q.files = 120;
  q.skippedLines = 2;
  return q;
}

}  // namespace

// Gathers the faults of all windows in one list and fails once at the end, so a single run names
// every control that does not fit.
class WindowFitTest : public QObject {
  Q_OBJECT

 private slots:
  void everyWindowHoldsItsControlsAndTheirTexts() {
    foliot::test::MainWindowFixture f;
    // Keyword entries with matches show the whole Index page: the matches grid and the word field.
    f.ws().catalogue->db().exec("INSERT INTO \"Index\" (word) VALUES ('clock'), ('zip')");
    QVERIFY(f.openMainWindow());
    f.main->tabs()->setCurrentIndex(3);
    QTest::mouseClick(f.main->findChild<QPushButton*>("cmdRefreshAll"), Qt::LeftButton);
    QTest::mouseClick(f.main->findChild<QPushButton*>("Command3D1"), Qt::LeftButton);
    // The walk skips hidden widgets, so without this wait the matches grid could go unchecked and
    // the test still pass.
    QTRY_VERIFY(f.main->findChild<QWidget*>("grdMatches")->isVisible());

    QStringList faults;
    // Only the current page is visible, so each of the four pages is made current before its walk.
    for (int tab = 0; tab < 4; ++tab) {
      f.main->tabs()->setCurrentIndex(tab);
      for (const QString& fault : faultsOf(f.main.get())) faults << QString("frmMain, tab %1: ").arg(tab) + fault;
    }
    // The casts give the braced list a single element type, which the loop needs.
    for (QWidget* window : {static_cast<QWidget*>(f.main->dirWindow()), static_cast<QWidget*>(f.main->filesWindow()),
                            static_cast<QWidget*>(f.main->siteWindow())}) {
      for (const QString& fault : faultsOf(window)) faults << window->objectName() + ": " + fault;
    }

    foliot::StartupValues values;
    foliot::gui::FrmWorking working(values);
    working.show();
    for (const QString& fault : faultsOf(&working)) faults << "frmWorking: " + fault;
    // The show-main button's longer caption, once the import has read the flag.
    values.showMainFlag = -1;
    // The window was already checked with its first caption. The second walk has its own prefix,
    // so a fault tells which caption was too long.
    working.showMainFlagRead();
    for (const QString& fault : faultsOf(&working)) faults << "frmWorking, show main: " + fault;

    foliot::gui::FrmEdit editor(f.ws(), f.main.get());
    editor.show();
    for (const QString& fault : faultsOf(&editor)) faults << "frmEdit: " + fault;

    // Opened with show(), which returns at once; exec() would hold the test until someone answered
    // the dialog.
    foliot::gui::ListingImportDialog listing(listingQuestion(), f.main.get());
    listing.show();
    for (const QString& fault : faultsOf(&listing)) faults << "listingImport: " + fault;

    QVERIFY2(faults.isEmpty(), qPrintable("\n" + faults.join('\n')));
  }
};

QTEST_MAIN(WindowFitTest)
#include "WindowFitTest.moc"
