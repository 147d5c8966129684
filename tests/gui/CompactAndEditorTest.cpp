// The editor command dialog and the compaction, offscreen, through the main window's menus.

#include "gui/FrmDir.h"
#include "gui/FrmEdit.h"
#include "gui/FrmFiles.h"
#include "gui/FrmSite.h"
#include "gui/MainSession.h"
#include "gui/Twips.h"
#include "tests/gui/MainWindowFixture.h"
#include "tests/gui/WidgetTestSupport.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using foliot::gui::toPixels;

// Each test builds its own MainWindowFixture, so catalogue, settings row and windows start fresh
// and the tests share no state. The editor tests follow a command from the dialog's field into the
// System table and into the workspace's startup settings. The compaction test goes through a
// MainSession instead, because the main window is replaced there and only the session outlives it.
// It records geometry and navigation first, triggers the menu action, waits for the session's
// signal and compares the window it then gets.
class CompactAndEditorTest : public QObject {
  Q_OBJECT

  static std::string storedEditor(foliot::Workspace& ws) {
    // The row in use is the one whose Active is -1, so this reads the database itself and not the
    // copy in startup.
    return foliot::test::queryText(ws.catalogue->db(), "SELECT editor FROM System WHERE Active = -1");
  }

 private slots:
  void dialogOpensBesideTheMainWindowAndStoresOnOk() {
    foliot::test::MainWindowFixture f;
    QVERIFY(f.openMainWindow());
    // The rectangle starts with top, then left: 500 down and 1000 across, which is why the next
    // line swaps them for QPoint.
    f.main->setTwipsGeometry({500, 1000, 6760, 6450});
    QTRY_COMPARE(f.main->frameGeometry().topLeft(), QPoint(toPixels(1000, f.main.get()), toPixels(500, f.main.get())));
    {
      // The dialog is built only after the main window has reached its place, since its own
      // position is derived from it.
      foliot::gui::FrmEdit dialog(f.ws(), f.main.get());
      QCOMPARE(dialog.windowTitle(), QString("Enter File Editor Command"));
      // 2000 twips right of and below the main window, to the pixel.
      const QPoint expected(toPixels(3000, f.main.get()), toPixels(2500, f.main.get()));
      // The main window's left 1000 and top 500 plus 2000 each give 3000 and 2500. The tolerance
      // leaves room for one pixel on each axis.
      QVERIFY((dialog.pos() - expected).manhattanLength() <= 2);
      dialog.editorField()->setText("'/opt/My Editor/ed' --new");
      QTest::mouseClick(dialog.findChild<QPushButton*>("Command3D2"), Qt::LeftButton);
      QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    // OK has to reach both places: the table, which the next opening reads, and the startup copy
    // in memory. The quotes around the path with a space are stored as typed.
    QCOMPARE(storedEditor(f.ws()), std::string("'/opt/My Editor/ed' --new"));
    QCOMPARE(f.ws().startup.editorCommand, std::string("'/opt/My Editor/ed' --new"));
    {
      // Cancel after editing stores nothing; the next opening shows what is stored.
      foliot::gui::FrmEdit dialog(f.ws(), f.main.get());
      QCOMPARE(dialog.editorField()->text(), QString("'/opt/My Editor/ed' --new"));
      dialog.editorField()->setText("something else");
      QTest::mouseClick(dialog.findChild<QPushButton*>("Command3D1"), Qt::LeftButton);
    }
    QCOMPARE(storedEditor(f.ws()), std::string("'/opt/My Editor/ed' --new"));
    {
      foliot::gui::FrmEdit dialog(f.ws(), f.main.get());
      QCOMPARE(dialog.editorField()->text(), QString("'/opt/My Editor/ed' --new"));
      // An empty command is a valid answer: OK replaces the stored one with nothing instead of
      // keeping it.
      dialog.editorField()->clear();
      QTest::mouseClick(dialog.findChild<QPushButton*>("Command3D2"), Qt::LeftButton);
    }
    QCOMPARE(storedEditor(f.ws()), std::string());
    QCOMPARE(f.ws().startup.editorCommand, std::string());
    QVERIFY(f.main->filesWindow()->isVisible());
  }

  void dialogHoldsItsFieldAndButtons_data() {
    QTest::addColumn<double>("fontScale");
    QTest::newRow("default font") << 1.0;
    QTest::newRow("larger font") << 1.6;
  }
  void dialogHoldsItsFieldAndButtons() {
    QFETCH(double, fontScale);
    foliot::test::MainWindowFixture f;
    QVERIFY(f.openMainWindow());
    const QFont defaultFont = QApplication::font();
    QFont font = defaultFont;
    font.setPointSizeF(font.pointSizeF() * fontScale);
    QApplication::setFont(font);
    foliot::gui::FrmEdit dialog(f.ws(), f.main.get());
    // The application's font is put back before the first check, because a failing QVERIFY returns
    // from the method at once and would leave the larger font to the tests after it.
    QApplication::setFont(defaultFont);
    dialog.show();
    // The title bar goes around the design size, not into it.
    QVERIFY(dialog.height() >= toPixels(1605, &dialog));
    QVERIFY(dialog.width() >= toPixels(4695, &dialog));
    const auto* label = dialog.findChild<QLabel*>("Label1");
    // The text, wrapped to the label's width, may need no more height than the label has;
    // otherwise its last line would be cut off.
    QVERIFY(label->heightForWidth(label->width()) <= label->height());
    const QWidget* panel = dialog.findChild<QWidget*>("Panel3D1");
    // QRect's bottom() is top + height - 1: a label at 10 that is 20 high ends at 29, so a panel
    // starting at 30 touches it without overlapping.
    QVERIFY(panel->geometry().top() >= label->geometry().bottom());
    for (const char* name : {"Panel3D1", "Command3D1", "Command3D2"}) {
      const QWidget* control = dialog.findChild<QWidget*>(name);
      QVERIFY2(dialog.rect().contains(control->geometry()), name);
    }
    QVERIFY(dialog.findChild<QWidget*>("Command3D2")->geometry().top() >= panel->geometry().bottom());
  }

  void menuOpensTheDialogModally() {
    foliot::test::MainWindowFixture f;
    QVERIFY(f.openMainWindow());
    bool sawModal = false;
    // The answer is arranged before the action is triggered, because a modal dialog holds
    // trigger() until it is closed.
    const auto answer = foliot::test::whenModalShows<foliot::gui::FrmEdit>([&](foliot::gui::FrmEdit* dialog) {
      sawModal = true;
      dialog->editorField()->setText("kate");
      QTest::mouseClick(dialog->findChild<QPushButton*>("Command3D2"), Qt::LeftButton);
    });
    f.main->findChild<QAction*>("FileEdit")->trigger();
    // Without this flag, a dialog that never appeared would show up only as a wrong stored
    // command.
    QVERIFY(sawModal);
    QCOMPARE(storedEditor(f.ws()), std::string("kate"));
  }

  void compactionReopensEveryWindowWhereItWas() {
    foliot::test::MainWindowFixture f;
    // This row is counted again after the compaction, to show that the data sources read the
    // reopened catalogue.
    f.ws().catalogue->db().exec("INSERT INTO \"Index\" (word) VALUES ('notes')");
    foliot::gui::MainSession session(f.ws(), f.messages, f.launcher);
    QVERIFY(session.open());
    session.mainWindow()->activateFirstTime();
    session.mainWindow()->tabs()->setCurrentIndex(0);
    auto* filesWindow = session.mainWindow()->filesWindow();
    filesWindow->setTwipsGeometry({2000, 700, 4000, 5000});
    // The move must have taken effect before the geometry is recorded, or the comparison after
    // reopening would use the old position.
    QTRY_COMPARE(filesWindow->pos(), QPoint(toPixels(700, filesWindow), toPixels(2000, filesWindow)));
    const foliot::TwipsRect files = session.mainWindow()->filesWindow()->twipsGeometry();
    const foliot::TwipsRect main = session.mainWindow()->twipsGeometry();
    const auto site = f.ws().navigation.currentSite;
    const auto directory = f.ws().navigation.currentDirectory;
    f.ws().catalogue->db().exec("Delete from file where name = 'NOTES.TXT'");

    QSignalSpy reopened(&session, &foliot::gui::MainSession::reopened);
    QSignalSpy finished(&session, &foliot::gui::MainSession::finished);
    // A new script starts an empty list of shown messages, so the counts below cover the
    // compaction's question alone; true is its Yes.
    f.messages = foliot::ScriptedMessages({true});
    session.mainWindow()->findChild<QAction*>("Comp")->trigger();
    QTRY_COMPARE(reopened.count(), 1);
    // Closing the windows for the compaction must not count as the end of the session.
    QCOMPARE(finished.count(), 0);
    QCOMPARE(QString::fromStdString(f.messages.shown().at(0).text),
             QString("I have shut things down to compact the database.  Go ahead?"));
    QCOMPARE(f.messages.shown().size(), std::size_t{1});
    // The window is asked of the session again; pointers taken before the compaction, such as
    // filesWindow, are not used from here on.
    foliot::gui::FrmMain* again = session.mainWindow();
    again->activateFirstTime();
    // The tab is not carried over: the window was left on 0 and comes back on 2.
    QCOMPARE(again->tabs()->currentIndex(), 2);
    QVERIFY(again->filesWindow()->isVisible());
    QVERIFY(again->dirWindow()->isVisible());
    QVERIFY(again->siteWindow()->isVisible());
    QTRY_COMPARE(again->filesWindow()->twipsGeometry(), files);
    QCOMPARE(again->twipsGeometry().left, main.left);
    QCOMPARE(f.ws().navigation.currentSite, site);
    QCOMPARE(f.ws().navigation.currentDirectory, directory);
    QCOMPARE(f.ws().data.index.rowCount(), std::int64_t{1});
    // The compaction's temporary file must not stay beside the catalogue.
    QVERIFY(!std::filesystem::exists(f.dir.file("temp.mdb")));
    QCOMPARE(foliot::test::queryInt(f.ws().catalogue->db(), "SELECT count(*) FROM file WHERE name = 'NOTES.TXT'"),
             std::int64_t{0});

    // No leaves everything as it was.
    f.messages = foliot::ScriptedMessages({false});
    again->findChild<QAction*>("Comp")->trigger();
    QCOMPARE(f.messages.shown().size(), std::size_t{1});
    // A compaction asked for would be on its way by now.
    QCoreApplication::processEvents();
    // The same window pointer and an unchanged signal count show that nothing was closed and
    // opened again.
    QCOMPARE(session.mainWindow(), again);
    QCOMPARE(reopened.count(), 1);
  }
};

QTEST_MAIN(CompactAndEditorTest)
#include "CompactAndEditorTest.moc"
