// Writes a picture of every window over a fixture catalogue, for the README and for a look.

#include "gui/FrmDir.h"
#include "gui/FrmFiles.h"
#include "gui/FrmSite.h"
#include "tests/gui/MainWindowFixture.h"

#include <QDir>
#include <QTabWidget>
#include <QtTest>

class ScreenshotsTest : public QObject {
  Q_OBJECT
 private slots:
  void everyWindow() {
    foliot::test::MainWindowFixture f;
    QVERIFY(f.openMainWindow());
    QDir().mkpath(FOLIOT_SCREENSHOTS);
    const QString dir = FOLIOT_SCREENSHOTS;
    QCoreApplication::processEvents();
    for (int tab = 0; tab < 4; ++tab) {
      f.main->tabs()->setCurrentIndex(tab);
      QCoreApplication::processEvents();
      static const char* names[] = {"site", "directory", "file", "index"};
      QVERIFY(f.main->grab().save(dir + "/frmMain-" + names[tab] + ".png"));
    }
    QVERIFY(f.main->dirWindow()->grab().save(dir + "/frmDir.png"));
    QVERIFY(f.main->filesWindow()->grab().save(dir + "/frmFiles.png"));
    QVERIFY(f.main->siteWindow()->grab().save(dir + "/frmSite.png"));
  }
};

QTEST_MAIN(ScreenshotsTest)
#include "ScreenshotsTest.moc"
