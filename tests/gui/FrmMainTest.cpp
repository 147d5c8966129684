// The main window, offscreen, over a fixture catalogue: pages, fields, status line, menus,
// resize rules, and what its close leaves in the settings.

#include "gui/FrmDir.h"
#include "gui/FrmFiles.h"
#include "gui/FrmSite.h"
#include "gui/Twips.h"
#include "tests/gui/MainWindowFixture.h"
#include "tests/gui/WidgetTestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

using foliot::gui::toPixels;
using foliot::gui::toTwips;

using foliot::test::activate;
using foliot::test::child;
// Drives the real main window by widget name and checks the effect at three depths: the widgets,
// the workspace's list data, and the catalogue rows read back by SQL. Every slot builds its own
// fixture and opens the window through openMainWindow(), so no state passes between slots and they
// can run in any order. Changes made before that call, such as an UPDATE of System, are what the
// window finds when it starts. Closing the window is itself a tested step, because it writes the
// settings row that a second start in the same slot reads back.
class FrmMainTest : public QObject {
  Q_OBJECT

  static QString text(QWidget* w, const char* name) {
    // Fields are of two kinds, so the single-line lookup goes first; it yields null for a name
    // that belongs to a multi-line field, and the second lookup takes over.
    if (auto* line = w->findChild<QLineEdit*>(name)) return line->text();
    return child<QPlainTextEdit>(w, name)->toPlainText();
  }
  // Edits are saved when a field loses the focus, so a test that only typed would find the old
  // value in the catalogue.
  static void focusAway(QWidget* w) { child(w, "tabmain")->setFocus(); }
  // Clicks the box itself, as a user does; the rest of its row is empty space.
  static void clickBox(QCheckBox* box) {
    // mouseClick without a position aims at the widget's centre. A box 4605 twips wide is 307
    // pixels at 96 dpi, so its centre lies far to the right of the indicator; the style is asked
    // where the indicator really is.
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
  }

 private slots:
  void opensOnTheImportedDirectoryWithTheFileTab() {
    foliot::test::MainWindowFixture f;
    QVERIFY(f.openMainWindow());
    QCOMPARE(f.main->windowTitle(), QString("Foliot"));
    // Pages count from 0: site, directory, file, so 2 is the file page. The fields of the other
    // two are read after switching to them.
    QCOMPARE(f.main->tabs()->currentIndex(), 2);
    QVERIFY(f.main->dirWindow()->isVisible());
    QVERIFY(f.main->filesWindow()->isVisible());
    QVERIFY(f.main->siteWindow()->isVisible());
    QCOMPARE(f.main->filesWindow()->windowTitle(), QString("Files in: Windows utilities"));
    QCOMPARE(f.main->siteWindow()->windowTitle(), QString("Site: ftp.cica.example"));
    QCOMPARE(text(f.main.get(), "Text7"), QString("CLOCK3.ZIP"));
    QCOMPARE(text(f.main.get(), "Text8"), QString("07/01/94"));
    f.main->tabs()->setCurrentIndex(1);
    QCOMPARE(text(f.main.get(), "txtPath"), QString("\\pub\\win3\\util..."));
    // Compared exactly, the four trailing blanks included; the file date above has none.
    QCOMPARE(text(f.main.get(), "Text5"), QString("09/15/94    "));
    f.main->tabs()->setCurrentIndex(0);
    QCOMPARE(text(f.main.get(), "Text1"), QString("ftp.cica.example"));
  }

  void statusLineShowsOnEveryTab() {
    foliot::test::MainWindowFixture f;
    QVERIFY(f.openMainWindow());
    // Fetched once and kept: the loop expects this same panel to become a child of whichever page
    // is in front, not a copy on each page.
    auto* status = child<QFrame>(f.main.get(), "pnlStatus");
    // The window opens on page 2, so starting with 0 and ending with 2 makes each step a real page
    // change.
    for (int tab : {0, 1, 3, 2}) {
      f.main->tabs()->setCurrentIndex(tab);
      QCOMPARE(status->parentWidget(), f.main->tabs()->widget(tab));
      // Qt hides a widget when it gets a new parent, so the right parent alone does not prove that
      // the user sees the line.
      QVERIFY(status->isVisible());
    }
    QCOMPARE(child<QLineEdit>(f.main.get(), "Status")->text(), QString(" Ready."));
  }

  void displayOnlyFieldsHandTheFocusOn() {
    foliot::test::MainWindowFixture f;
    QVERIFY(f.openMainWindow());
    // Keyboard focus belongs to the active window; without this the focus checks below would have
    // nothing to find.
    activate(f.main.get());
    // Each row holds the page, the field clicked, and the field that must end up with the focus.
    // Several display fields may lead to the same editable one.
    const std::tuple<int, const char*, const char*> cases[] = {{2, "Text7", "txtlocalfilename"},
                                                               {2, "Text8", "txtlocalfilename"},
                                                               {2, "Text13", "txtlocalfiledsc"},
                                                               {1, "txtPath", "txtLocalDirName"},
                                                               {1, "Text11", "txtLocaldirdsc"},
                                                               {0, "Text1", "Text3"},
                                                               {0, "Text2", "Text3"}};
    for (const auto& [tab, from, to] : cases) {
      f.main->tabs()->setCurrentIndex(tab);
      QWidget* field = child(f.main.get(), from);
      QTest::mouseClick(field, Qt::LeftButton);
      // Polls, so a hand-over that completes only when events are processed still counts.
      QTRY_COMPARE(QApplication::focusWidget(), child(f.main.get(), to));
    }
  }

  void leavingAFieldOrClickingABoxSavesTheRecord() {
    foliot::test::MainWindowFixture f;
    QVERIFY(f.openMainWindow());
    activate(f.main.get());
    auto* localName = child<QLineEdit>(f.main.get(), "txtlocalfilename");
    localName->setFocus();
    QTRY_VERIFY(localName->hasFocus());
    // Typing then replaces the whole old name instead of adding to it.
    localName->selectAll();
    QTest::keyClicks(localName, "My clock");
    // Clicking Retrieve takes the focus: both changes reach the catalogue.
    clickBox(child<QCheckBox>(f.main.get(), "Check3D2"));
    auto& db = f.ws().catalogue->db();
    // Both columns come back in one string, so a lost text or a lost tick shows up in the same
    // comparison. A ticked box is stored as -1, not 1.
    QCOMPARE(QString::fromStdString(
                 foliot::test::queryText(db, "SELECT userdsc || '|' || retrieve FROM file WHERE name = 'CLOCK3.ZIP'")),
             QString("My clock|-1"));
    clickBox(child<QCheckBox>(f.main.get(), "Check3D1"));
    // The row is still found by its name: deleting sets a mark and leaves the record in the table.
    QCOMPARE(foliot::test::queryInt(db, "SELECT deleted FROM file WHERE name = 'CLOCK3.ZIP'"), std::int64_t{-1});

    f.main->tabs()->setCurrentIndex(0);
    auto* siteName = child<QLineEdit>(f.main.get(), "Text3");
    siteName->setFocus();
    QTRY_VERIFY(siteName->hasFocus());
    QTest::keyClicks(siteName, "Indiana");
    focusAway(f.main.get());
    QCOMPARE(QString::fromStdString(
                 foliot::test::queryText(db, "SELECT username FROM site WHERE ipname = 'ftp.cica.example'")),
             QString("Indiana"));
    // The file list shows the saved local name too.
    QCOMPARE(f.ws().data.filesList.value(0, "userdsc").value_or(""), std::string("My clock"));
  }

  void narrowWindowSnapsToTheMinimumSize() {
    foliot::test::MainWindowFixture f;
    QVERIFY(f.openMainWindow());
    // Only the width is too small, 5000 against 6760 twips, yet the height must also come down
    // from 9000 to 6450: the snap resets both.
    f.main->resize(toPixels(5000, f.main.get()), toPixels(9000, f.main.get()));
    QTRY_COMPARE(f.main->frameGeometry().width(), toPixels(6760, f.main.get()));
    QTRY_COMPARE(f.main->frameGeometry().height(), toPixels(6450, f.main.get()));
    const auto twips = [&](const char* name) { return toTwips(child(f.main.get(), name)->width(), f.main.get()); };
    // Twips become whole pixels and back, which loses a little; 15 twips is one pixel at 96 dpi.
    const auto near = [](int measured, int expected) { return std::abs(measured - expected) <= 15; };
    QVERIFY2(near(twips("tabmain"), 6405), qPrintable(QString::number(twips("tabmain"))));
    QVERIFY(near(toTwips(child(f.main.get(), "tabmain")->height(), f.main.get()), 5515));
    QVERIFY(near(twips("pnlFile"), 6085));
    QVERIFY(near(twips("pnlStatus"), 6085));
    QVERIFY(near(twips("Text7Panel"), 4605));
    QVERIFY(near(twips("Check3D2"), 4605));
    QVERIFY(near(twips("grdMatchesFrame"), 2950));
    QVERIFY(near(twips("pnlmatches"), 2950));
    // Every further twip of width widens them alike (once the snap's own resize has arrived).
    QTRY_VERIFY(foliot::test::geometrySettled(f.main.get()));
    // The outer width grows by 8260 - 6760 = 1500 twips, so the panel goes from 4605 to 6105 and
    // the grid frame from 2950 to 4450.
    f.main->setOuterTwips({8260, 6450});
    QTRY_VERIFY(near(twips("Text7Panel"), 6105));
    QVERIFY(near(twips("grdMatchesFrame"), 4450));
  }

  void minimisingHidesTheListWindowsAndRestoringShowsThem() {
    foliot::test::MainWindowFixture f;
    QVERIFY(f.openMainWindow());
    f.main->dirWindow()->close();  // hidden by its user before
    QVERIFY(!f.main->dirWindow()->isVisible());
    f.main->setWindowState(Qt::WindowMinimized);
    // The list windows follow the state change, which may arrive as a later event, hence the
    // polling.
    QTRY_VERIFY(!f.main->filesWindow()->isVisible());
    QVERIFY(!f.main->siteWindow()->isVisible());
    f.main->setWindowState(Qt::WindowNoState);
    QTRY_VERIFY(f.main->filesWindow()->isVisible());
    QVERIFY(f.main->siteWindow()->isVisible());
    // The directory window returns too: restoring shows all three, whatever the user had hidden
    // before minimising.
    QVERIFY(f.main->dirWindow()->isVisible());
  }

  void closingSavesTheSettingsAndTheShowMainMark() {
    foliot::test::MainWindowFixture f;
    QVERIFY(f.openMainWindow());
    auto* showmain = f.main->findChild<QAction*>("showmain");
    QVERIFY(showmain->isChecked());
    // Triggering the checked action unchecks it, so the close has to store 0.
    showmain->trigger();
    f.main->filesWindow()->move(toPixels(600, f.main.get()), toPixels(900, f.main.get()));
    // Read back from the window instead of reusing 600, since the move went through whole pixels.
    // This and the two ids are taken before the close, to compare with what it stores.
    const foliot::TwipsRect filesGeometry = f.main->filesWindow()->twipsGeometry();
    const auto site = f.ws().navigation.currentSite;
    const auto directory = f.ws().navigation.currentDirectory;
    f.main->close();
    QVERIFY(!f.main->isVisible());
    QVERIFY(!f.main->dirWindow()->isVisible());
    auto& db = f.ws().catalogue->db();
    // The close does not overwrite row 1: it adds row 2 as the active one (-1) and sets the old
    // row to 0. The queries below therefore select by Active.
    QCOMPARE(
        QString::fromStdString(foliot::test::queryRows(db, "SELECT group_concat(id || ':' || Active) FROM System")[0]),
        QString("1:0,2:-1"));
    QCOMPARE(foliot::test::queryInt(db, "SELECT ShowMain FROM System WHERE Active = -1"), std::int64_t{0});
    QCOMPARE(foliot::test::queryInt(db, "SELECT DefaultSite FROM System WHERE Active = -1"), site);
    QCOMPARE(foliot::test::queryInt(db, "SELECT DefaultDir FROM System WHERE Active = -1"), directory);
    QCOMPARE(foliot::test::queryInt(db, "SELECT frmFilesLeft FROM System WHERE Active = -1"),
             std::int64_t{filesGeometry.left});

    // The next start without a file opens where this one ended, the mark unchecked.
    f.startEmpty();
    QVERIFY(f.openMainWindow());
    QVERIFY(!f.main->findChild<QAction*>("showmain")->isChecked());
    QCOMPARE(f.ws().navigation.currentDirectory, directory);
    QCOMPARE(f.main->filesWindow()->twipsGeometry().left, filesGeometry.left);
  }

  void storedGeometryOffEveryScreenComesBackOntoThePrimaryOne() {
    foliot::test::MainWindowFixture f;
    // The files window was last seen on a second screen that is gone now.
    f.ws().catalogue->db().exec("UPDATE System SET frmFilesLeft = 200000, frmFilesTop = -90000, frmDirLeft = 300");
    QVERIFY(f.openMainWindow());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Overlapping the screen is enough here; the window need not lie wholly inside it.
    QTRY_VERIFY(screen.intersects(f.main->filesWindow()->frameGeometry()));
    QTRY_COMPARE(f.main->filesWindow()->twipsGeometry().width, 3630);
    // A left edge that is already on the screen must not be moved. 300 twips is exactly 20 pixels
    // at 96 dpi, so no rounding blurs the comparison.
    QCOMPARE(f.main->dirWindow()->twipsGeometry().left, 300);
  }

  void navigationBarsMoveTheListWindowsRows() {
    foliot::test::MainWindowFixture f;
    QVERIFY(f.openMainWindow());
    auto& files = f.ws().data.filesList;
    QCOMPARE(files.currentRow(), std::int64_t{0});
    QTest::mouseClick(child(f.main.get(), "dataltfileNext"), Qt::LeftButton);
    QCOMPARE(files.currentRow(), std::int64_t{1});
    // Moving the list's row must also refresh the file page, so the field is compared with the
    // list's own current value.
    QCOMPARE(text(f.main.get(), "Text7"), QString::fromStdString(files.currentValue("name").value_or("")));
    QTest::mouseClick(child(f.main.get(), "dataltfileLast"), Qt::LeftButton);
    // Rows count from 0, so the last one is rowCount() - 1.
    QCOMPARE(files.currentRow(), files.rowCount() - 1);
    f.main->tabs()->setCurrentIndex(0);
    auto& sites = f.ws().data.siteList;
    const auto first = sites.currentRow();
    // Goes towards a row that exists: from row 0 there is nothing before it, from any other row
    // there is.
    QTest::mouseClick(child(f.main.get(), first == 0 ? "dataltsiteNext" : "dataltsitePrevious"), Qt::LeftButton);
    QVERIFY(sites.currentRow() != first);
  }

  void closeGoesThroughWhenTheSettingsCannotBeSaved() {
    foliot::test::MainWindowFixture f;
    QVERIFY(f.openMainWindow());
    // Another program holds the catalogue longer than the save waits for it (it takes the lock once any
    // write of the window's own, such as its search index catching up, is done).
    SQLite::Database other(f.dir.file("FOLIOT.mdb"), SQLite::OPEN_READWRITE, /*busyTimeoutMs=*/20000);
    // IMMEDIATE takes SQLite's write lock at once; a plain BEGIN would wait for the first write
    // and leave the close free to save.
    other.exec("BEGIN IMMEDIATE");
    f.main->close();
    // Released only after close() has returned, so the save cannot succeed late.
    other.exec("ROLLBACK");
    QVERIFY(!f.main->isVisible());
    QVERIFY(!f.main->filesWindow()->isVisible());
    QCOMPARE(f.messages.shown().size(), std::size_t{1});
    // Compares the start only, which leaves room for further text after it.
    QVERIFY2(f.messages.shown()[0].text.starts_with("The window places and the current directory could not be saved."),
             f.messages.shown()[0].text.c_str());
    // Still one row: a close that saves would have added a second, so the failed one left nothing
    // behind.
    QCOMPARE(foliot::test::queryInt(f.ws().catalogue->db(), "SELECT count(*) FROM System"), std::int64_t{1});
  }

  void windowMenuStartsTheEditorOnTheCommandLineFile() {
    foliot::test::MainWindowFixture f;
    // The setting holds a command with an argument, and the program must come out as myeditor
    // alone. The file's path has a blank of its own and must stay in one piece.
    f.ws().catalogue->db().exec("UPDATE System SET editor = 'myeditor --wait' WHERE Active = -1");
    f.ws().startup.commandLineFile = "/tmp/some list.txt";
    QVERIFY(f.openMainWindow());
    f.main->findChild<QAction*>("LaunchFE")->trigger();
    // The launcher records the start, so no editor needs to be installed.
    QCOMPARE(f.launcher.starts.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(f.launcher.starts[0].program), QString("myeditor"));
    QCOMPARE(QString::fromStdString(f.launcher.starts[0].file), QString("/tmp/some list.txt"));
    QVERIFY(f.main->isVisible());
  }

  void emptyCatalogueGetsTheFirstRunMessage() {
    foliot::test::MainWindowFixture f({});
    f.startEmpty();
    // With no index loaded the start is refused: the call returns false and the message is the
    // only thing shown.
    QVERIFY(!f.openMainWindow());
    QCOMPARE(f.messages.shown().size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(f.messages.shown()[0].text),
             QString("You must load an index into FOLIOT the first time you run it."));
    // The refused start stores no settings row of its own.
    QCOMPARE(foliot::test::queryInt(f.ws().catalogue->db(), "SELECT count(*) FROM System"), std::int64_t{1});
  }
};

QTEST_MAIN(FrmMainTest)
#include "FrmMainTest.moc"
