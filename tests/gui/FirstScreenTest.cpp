// The first start on a 1600 x 1200 screen, offscreen with frames: before any run has stored
// geometry the four windows share the screen side by side; the first close stores that layout
// and leaves the prepared row as it was.

#include "core/catalogue/Schema.h"
#include "gui/Twips.h"
#include "tests/gui/MainWindowFixture.h"
#include "tests/gui/WindowGeometryHelpers.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include <array>
#include <fstream>

using foliot::gui::toPixels;
using foliot::gui::TwipsWindow;
using foliot::test::exposed;
using foliot::test::reported;
using foliot::test::stored;

class FirstScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void freshCatalogueOpensTheWindowsSideBySide() {
    foliot::test::MainWindowFixture f;
    SQLite::Database& db = f.ws().catalogue->db();
    const QString prepared = stored(db);
    QVERIFY(f.openMainWindow());
    QVERIFY(exposed(f.main.get()));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(screen, QRect(0, 0, 1600, 1200));

    // Left to right: the sites, the directories, the files, the main window.
    const std::array<TwipsWindow*, 4> row{f.main->siteWindow(), f.main->dirWindow(), f.main->filesWindow(),
                                          f.main.get()};
    const std::array<foliot::DesignGeometry, 4> designed{foliot::kDesignSite, foliot::kDesignDir, foliot::kDesignFiles,
                                                         foliot::kDesignMain};
    for (std::size_t w = 0; w < row.size(); ++w) {
      const QRect frame = row[w]->frameGeometry();
      const QString where = QString("%1 at %2,%3 %4x%5")
                                .arg(row[w]->objectName())
                                .arg(frame.x())
                                .arg(frame.y())
                                .arg(frame.width())
                                .arg(frame.height());
      QVERIFY2(screen.contains(frame), qPrintable(where));
      QVERIFY2(frame.width() >= toPixels(designed[w].width, row[w]), qPrintable(where));
      QVERIFY2(frame.height() >= toPixels(designed[w].height, row[w]), qPrintable(where));
      if (w > 0) QVERIFY2(frame.left() > row[w - 1]->frameGeometry().right(), qPrintable(where));
    }
    // Together they span the screen's width.
    QVERIFY(row[0]->frameGeometry().left() <= screen.left() + 2);
    QVERIFY(row[3]->frameGeometry().right() >= screen.right() - 2);

    const QString laidOut = reported(f.main.get());
    f.main->close();
    QCOMPARE(stored(db), laidOut);
    QCOMPARE(stored(db, "id = 1"), prepared);

    // The next start opens them where the first left them.
    f.startEmpty();
    QVERIFY(f.openMainWindow());
    QVERIFY(exposed(f.main.get()));
    QCOMPARE(reported(f.main.get()), laidOut);
    f.main->close();
    QCOMPARE(stored(f.ws().catalogue->db()), laidOut);
  }
};

// One screen of 1600 x 1200 pixels at 96 dpi, whatever the offscreen platform's own default.
int main(int argc, char** argv) {
  const QString config =
      QDir::temp().filePath(QString("foliot-first-screen-%1.json").arg(QCoreApplication::applicationPid()));
  std::ofstream(config.toStdString()) << R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1600,
                                            "height": 1200, "logicalDpi": 96}]})";
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
  int result = 0;
  {
    QApplication app(argc, argv);
    FirstScreenTest test;
    result = QTest::qExec(&test, argc, argv);
  }
  QFile::remove(config);
  return result;
}

#include "FirstScreenTest.moc"
