// Writes a picture of every window over a fixture catalogue, for the README and for a look.

#include "gui/FrmDir.h"
#include "gui/FrmEdit.h"
#include "gui/FrmFiles.h"
#include "gui/FrmSite.h"
#include "tests/gui/MainWindowFixture.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

class ScreenshotsTest : public QObject {
  Q_OBJECT
 private slots:
  void everyWindow() {
    foliot::test::MainWindowFixture f;
    f.ws().catalogue->db().exec("INSERT INTO \"Index\" (word) VALUES ('screen'), ('zip'), ('notes'), ('setup')");
    QVERIFY(f.openMainWindow());
    f.main->tabs()->setCurrentIndex(3);
    QTest::mouseClick(f.main->findChild<QPushButton*>("cmdRefreshAll"), Qt::LeftButton);
    f.main->tabs()->setCurrentIndex(2);
    // scripts/screenshots.sh points this at docs/images, so the README's pictures stay current.
    const QString dir = qEnvironmentVariable("FOLIOT_SCREENSHOTS_DIR", FOLIOT_SCREENSHOTS);
    QDir().mkpath(dir);
    QCoreApplication::processEvents();
    for (int tab = 0; tab < 4; ++tab) {
      f.main->tabs()->setCurrentIndex(tab);
      QCoreApplication::processEvents();
      static const char* names[] = {"site", "directory", "file", "index"};
      QVERIFY(f.main->grab().save(dir + "/frmMain-" + names[tab] + ".png"));
    }
    QVERIFY(f.main->filesWindow()->grab().save(dir + "/frmFiles.png"));
    QVERIFY(f.main->siteWindow()->grab().save(dir + "/frmSite.png"));
    // One level up the directory list shows the imported directory among its siblings.
    QTest::mouseClick(f.main->dirWindow()->findChild<QPushButton*>("cmdDirUP"), Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(f.main->dirWindow()->grab().save(dir + "/frmDir.png"));
    foliot::gui::FrmEdit editor(f.ws(), f.main.get());
    editor.editorField()->setText("gedit --new-window");
    editor.show();
    QCoreApplication::processEvents();
    QVERIFY(editor.grab().save(dir + "/frmEdit.png"));
  }
};

QTEST_MAIN(ScreenshotsTest)
#include "ScreenshotsTest.moc"
