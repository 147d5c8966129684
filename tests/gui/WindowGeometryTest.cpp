// Window geometry through the settings row, offscreen: what a run stores is what it was given,
// start after start and across a compaction; a damaged row opens every window inside the screen.

#include "gui/FrmDir.h"
#include "gui/FrmFiles.h"
#include "gui/FrmSite.h"
#include "gui/MainSession.h"
#include "gui/Twips.h"
#include "tests/gui/MainWindowFixture.h"
#include "tests/gui/WindowGeometryHelpers.h"

#include <QAction>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QtTest>

using foliot::gui::toPixels;
using foliot::gui::TwipsWindow;

namespace {

using foliot::test::exposed;
using foliot::test::reported;
using foliot::test::store;
using foliot::test::stored;
using foliot::test::windows;

// Inside the 800 x 600 offscreen screen with its frames, each window above its smallest size,
// every value a whole number of pixels.
const QString kPlaced = "600|4500|7200|6750|900|150|3300|6000|1200|3600|3750|5700|1500|300|3450|6150";

}  // namespace

class WindowGeometryTest : public QObject {
  Q_OBJECT

 private slots:
  void tenStartsStoreWhatTheyWereGiven() {
    foliot::test::MainWindowFixture f;
    store(f.ws().catalogue->db(), kPlaced);
    for (int start = 1; start <= 10; ++start) {
      if (start > 1) f.startEmpty();
      QVERIFY(f.openMainWindow());
      // Before the window system has framed the windows, and after.
      QCOMPARE(reported(f.main.get()), kPlaced);
      QVERIFY(exposed(f.main.get()));
      QCOMPARE(reported(f.main.get()), kPlaced);
      f.main->close();
      QCOMPARE(stored(f.ws().catalogue->db()), kPlaced);
    }
  }

  void compactionStoresWhatItWasGiven() {
    foliot::test::MainWindowFixture f;
    store(f.ws().catalogue->db(), kPlaced);
    foliot::gui::MainSession session(f.ws(), f.messages, f.launcher);
    QVERIFY(session.open());
    session.mainWindow()->activateFirstTime();
    QVERIFY(exposed(session.mainWindow()));
    QSignalSpy reopened(&session, &foliot::gui::MainSession::reopened);
    f.messages = foliot::ScriptedMessages({true});
    session.mainWindow()->findChild<QAction*>("Comp")->trigger();
    QTRY_COMPARE(reopened.count(), 1);
    // The compaction's own close stored the geometry; the reopened windows show it again.
    QCOMPARE(stored(f.ws().catalogue->db()), kPlaced);
    session.mainWindow()->activateFirstTime();
    QCOMPARE(reported(session.mainWindow()), kPlaced);
    QVERIFY(exposed(session.mainWindow()));
    QCOMPARE(reported(session.mainWindow()), kPlaced);
    session.mainWindow()->close();
    QCOMPARE(stored(f.ws().catalogue->db()), kPlaced);
  }

  void damagedRowOpensInsideTheScreen_data() {
    QTest::addColumn<QString>("row");
    const QString huge = "1000000000";
    QTest::newRow("huge") << QStringList(16, huge).join('|');
    QTest::newRow("negative")
        << "-1000000000|-1000000000|-500|-500|-90000|-5|0|0|-1|-1|-1|-1|-30000|-30000|-2000000000|5000";
    QTest::newRow("off every screen")
        << "200000|200000|7200|6750|-90000|300|3300|6000|9000|-90000|3750|5700|1000000|-1000000|3450|6150";
    QTest::newRow("past 32 bits, text, none")
        << "1000000000000|-1000000000000|4294968000|'wide'|NULL|NULL|NULL|NULL|'x'|2.5e300|-2.5e300|NULL|0|0|1e9|'1e9'";
  }

  void damagedRowOpensInsideTheScreen() {
    QFETCH(QString, row);
    foliot::test::MainWindowFixture f;
    store(f.ws().catalogue->db(), row);
    QVERIFY(f.openMainWindow());
    QVERIFY(exposed(f.main.get()));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (TwipsWindow* w : windows(f.main.get())) {
      QVERIFY2(screen.contains(w->frameGeometry()), qPrintable(w->objectName()));
    }
    // The smallest sizes still hold.
    QVERIFY(f.main->frameGeometry().width() >= toPixels(6760, f.main.get()));
    for (TwipsWindow* w :
         {static_cast<TwipsWindow*>(f.main->dirWindow()), static_cast<TwipsWindow*>(f.main->filesWindow()),
          static_cast<TwipsWindow*>(f.main->siteWindow())}) {
      QTRY_VERIFY(w->frameGeometry().width() >= toPixels(2000, w) && w->frameGeometry().height() >= toPixels(2000, w));
    }
    // A field that takes the focus paints; a window beyond the screen could not be painted.
    auto* field = f.main->findChild<QLineEdit*>("txtlocalfilename");
    f.main->activateWindow();
    QApplication::setActiveWindow(f.main.get());
    QTest::mouseClick(field, Qt::LeftButton);
    QTRY_VERIFY(field->hasFocus());
    QVERIFY(!f.main->grab().isNull());
    f.main->close();

    // What is stored lies inside the screen, and the next start stores it again unchanged.
    const QString first = stored(f.ws().catalogue->db());
    const QStringList v = first.split('|');
    for (int w = 0; w < 4; ++w) {
      const auto px = [&](int i) { return toPixels(v.at(w * 4 + i).toInt(), f.main.get()); };
      QVERIFY2(screen.contains(QRect(px(1), px(0), px(2), px(3))), qPrintable(first));
    }
    f.startEmpty();
    QVERIFY(f.openMainWindow());
    QVERIFY(exposed(f.main.get()));
    f.main->close();
    QCOMPARE(stored(f.ws().catalogue->db()), first);
  }
};

QTEST_MAIN(WindowGeometryTest)
#include "WindowGeometryTest.moc"
