// A grid on a list longer than a page, counted off the window's thread: the rows after the first
// page arrive with the count and the grid keeps its place; Ctrl+End and the Last button land on
// the list's last row before the count has arrived, committing the row they leave. A list longer
// than the grid's window is shown through it: a scroll bar of the grid's spans the whole list,
// and the keys, the bar and a current row set elsewhere reach every row.

#include "core/catalogue/Catalogue.h"
#include "core/catalogue/DataSource.h"
#include "core/catalogue/KeyWindow.h"
#include "core/catalogue/ListCounter.h"
#include "core/browse/FileListMode.h"
#include "gui/DataGrid.h"
#include "tests/support/TestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QScrollBar>
#include <QWheelEvent>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kFiles = 1000;

struct LongList {
  LongList() {
    foliot::test::makeCatalogue(dir.file("FOLIOT.mdb"));
    catalogue = std::make_unique<foliot::Catalogue>(dir.file("FOLIOT.mdb"));
    catalogue->db().exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
        "INSERT INTO file (file, directory, site, name, dsc, userdsc) "
        "SELECT i, 2, 1, 'F' || i || '.ZIP', 'd' || (i * 7919 % 1000), 'u' FROM n");
    counter = std::make_shared<foliot::ListCounter>([this](std::function<void()> call) {
      QMetaObject::invokeMethod(&grid, std::move(call), Qt::QueuedConnection);
    });
    list.attach(&catalogue->db());
    list.countWith(counter);
    list.setRecordSource(foliot::fileListSource(12, 0));  // every file by description
    grid.setColumns({{"Name", "name"}, {"Description", "dsc"}});
    grid.addNavBar("bar");
    grid.resize(400, 300);
    grid.show();
  }
  QTableView* view() { return grid.view(); }
  QScrollBar* listBar() { return grid.findChild<QScrollBar*>("gridScrollBar"); }
  // The name the grid shows for a list row (the row must be in the window).
  QString shownName(std::int64_t listRow) {
    const int row = static_cast<int>(listRow - grid.model()->firstRow());
    return grid.model()->data(grid.model()->index(row, 0), Qt::DisplayRole).toString();
  }
  QString nameAt(std::int64_t listRow) {
    return QString::fromStdString(
        catalogue->db()
            .execAndGet("SELECT name FROM file ORDER BY dsc, file LIMIT 1 OFFSET " + std::to_string(listRow))
            .getString());
  }
  std::int64_t listRowAtTop() { return grid.model()->firstRow() + view()->rowAt(0); }
  std::int64_t currentShownRow() { return grid.model()->firstRow() + view()->currentIndex().row(); }
  // A list of kFiles through a window of kWindow rows, counted.
  static constexpr int kWindow = 100;
  void readWindowed() {
    grid.model()->setWindowRows(kWindow);
    list.refresh();
    QTRY_VERIFY(list.lengthKnown());
  }
  foliot::Key lastKey() {
    return foliot::test::queryInt(catalogue->db(), "SELECT file FROM file ORDER BY dsc DESC, file DESC LIMIT 1");
  }
  std::string userdsc(foliot::Key key) {
    return catalogue->db().execAndGet("SELECT userdsc FROM file WHERE file = " + std::to_string(key)).getString();
  }

  foliot::test::TempDir dir;
  std::unique_ptr<foliot::Catalogue> catalogue;
  foliot::DataSource list{"list"};
  foliot::gui::DataGrid grid{"grid", list};
  std::shared_ptr<foliot::ListCounter> counter;
};

}  // namespace

class LongListTest : public QObject {
  Q_OBJECT
 private slots:
  void theRowsAfterTheFirstPageArriveWithTheCount() {
    LongList f;
    f.list.refresh();
    QCOMPARE(f.view()->model()->rowCount(), static_cast<int>(foliot::KeyWindow::kPageRows));
    f.list.setCurrentRow(100);
    QCOMPARE(f.view()->currentIndex().row(), 100);
    QTRY_COMPARE(f.view()->model()->rowCount(), kFiles);
    QVERIFY(f.list.lengthKnown());
    QCOMPARE(f.view()->currentIndex().row(), 100);
    QCOMPARE(f.list.currentRow(), std::int64_t{100});
    // The scroll bar spans the whole list: at its end the last row shows.
    QScrollBar* bar = f.view()->verticalScrollBar();
    bar->setValue(bar->maximum());
    QTRY_VERIFY(f.view()->rowAt(0) > kFiles - 40);
  }

  void ctrlEndAndLastLandOnTheLastRowBeforeTheCount() {
    for (const bool button : {false, true}) {
      LongList f;
      f.list.refresh();
      QVERIFY(!f.list.lengthKnown());
      const foliot::Key left = *f.list.currentKey();
      f.list.setField("userdsc", "typed");
      if (button) {
        QTest::mouseClick(f.grid.findChild<QToolButton*>("barLast"), Qt::LeftButton);
      } else {
        QTest::keyClick(f.view(), Qt::Key_End, Qt::ControlModifier);
      }
      QCOMPARE(f.list.currentRow(), std::int64_t{kFiles - 1});
      QCOMPARE(f.list.currentKey(), f.lastKey());
      QCOMPARE(f.view()->currentIndex().row(), kFiles - 1);
      QCOMPARE(f.userdsc(left), std::string("typed"));
      // The count that comes after changes nothing.
      QTRY_VERIFY(f.list.lengthKnown());
      QCOMPARE(f.view()->model()->rowCount(), kFiles);
      QCOMPARE(f.view()->currentIndex().row(), kFiles - 1);
    }
  }

  void aWindowedListScrollsWholeByTheGridsOwnBar() {
    LongList f;
    f.readWindowed();
    QCOMPARE(f.view()->model()->rowCount(), LongList::kWindow);
    QVERIFY(f.listBar()->isVisible());
    QCOMPARE(f.view()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    for (const int top : {500, kFiles, 0, 420}) {
      f.listBar()->setValue(std::min(top, f.listBar()->maximum()));
      // At the end the view puts the last row at its bottom edge, the top row cut.
      QVERIFY(std::abs(f.listRowAtTop() - f.listBar()->value()) <= 1);
      QCOMPARE(f.shownName(f.listRowAtTop()), f.nameAt(f.listRowAtTop()));
      if (top == kFiles) {
        const int bottom = f.view()->rowAt(f.view()->viewport()->height() - 1);
        QCOMPARE(f.grid.model()->firstRow() + bottom, std::int64_t{kFiles - 1});
      }
      QVERIFY(f.view()->model()->rowCount() <= LongList::kWindow);
    }
    // The wheel scrolls on past the window's rows, the list's bar along.
    f.listBar()->setValue(0);
    const QPoint inside = f.view()->viewport()->rect().center();
    for (int i = 0; i < 100; ++i) {
      QWheelEvent wheel(inside, f.view()->viewport()->mapToGlobal(inside), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(f.view()->viewport(), &wheel);
      QCoreApplication::processEvents();
    }
    QVERIFY(f.listRowAtTop() > LongList::kWindow * 2);
    QCOMPARE(f.listBar()->value(), static_cast<int>(f.listRowAtTop()));
    QCOMPARE(f.shownName(f.listRowAtTop()), f.nameAt(f.listRowAtTop()));
  }

  void keysWalkOnAcrossTheWindowsEdges() {
    LongList f;
    f.readWindowed();
    f.list.setCurrentRow(0);
    for (int i = 0; i < 300; ++i) QTest::keyClick(f.view(), Qt::Key_Down);
    QCOMPARE(f.list.currentRow(), std::int64_t{300});
    QCOMPARE(f.currentShownRow(), std::int64_t{300});
    QCOMPARE(f.shownName(300), f.nameAt(300));
    for (int i = 0; i < 20; ++i) QTest::keyClick(f.view(), Qt::Key_PageDown);
    const std::int64_t paged = f.list.currentRow();
    QVERIFY(paged > 400);
    for (int i = 0; i < 20; ++i) QTest::keyClick(f.view(), Qt::Key_PageUp);
    QCOMPARE(f.list.currentRow(), std::int64_t{300});
    for (int i = 0; i < 250; ++i) QTest::keyClick(f.view(), Qt::Key_Up);
    QCOMPARE(f.list.currentRow(), std::int64_t{50});
    QCOMPARE(f.currentShownRow(), std::int64_t{50});
    QCOMPARE(f.view()->model()->rowCount(), LongList::kWindow);
  }

  void theListsEndsAndARowSetElsewhereAreReached() {
    LongList f;
    f.readWindowed();
    f.list.setCurrentRow(10);
    const foliot::Key left = *f.list.currentKey();
    f.list.setField("userdsc", "typed");
    QTest::keyClick(f.view(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(f.list.currentRow(), std::int64_t{kFiles - 1});
    QCOMPARE(f.list.currentKey(), f.lastKey());
    QCOMPARE(f.currentShownRow(), std::int64_t{kFiles - 1});
    QCOMPARE(f.userdsc(left), std::string("typed"));
    QVERIFY(f.view()->viewport()->rect().intersects(f.view()->visualRect(f.view()->currentIndex())));
    QTest::keyClick(f.view(), Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(f.list.currentRow(), std::int64_t{0});
    QCOMPARE(f.currentShownRow(), std::int64_t{0});
    // A row made current by the program (a file found by its key) is shown, as by the bar.
    f.list.setCurrentRow(700);
    QCOMPARE(f.currentShownRow(), std::int64_t{700});
    QVERIFY(f.view()->viewport()->rect().intersects(f.view()->visualRect(f.view()->currentIndex())));
    QCOMPARE(f.shownName(700), f.nameAt(700));
    // Scrolled away by the bar, the next key moves on from the current row, not from the view.
    f.listBar()->setValue(100);
    QTest::keyClick(f.view(), Qt::Key_Down);
    QCOMPARE(f.list.currentRow(), std::int64_t{701});
    QCOMPARE(f.currentShownRow(), std::int64_t{701});
  }
};

QTEST_MAIN(LongListTest)
#include "LongListTest.moc"
