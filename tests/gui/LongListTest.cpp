// A grid on a list longer than a page, counted off the window's thread: the rows after the first
// page arrive with the count and the grid keeps its place; Ctrl+End and the Last button land on
// the list's last row before the count has arrived, committing the row they leave.

#include "core/catalogue/Catalogue.h"
#include "core/catalogue/DataSource.h"
#include "core/catalogue/KeyWindow.h"
#include "core/catalogue/ListCounter.h"
#include "core/browse/FileListMode.h"
#include "gui/DataGrid.h"
#include "tests/support/TestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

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
};

QTEST_MAIN(LongListTest)
#include "LongListTest.moc"
