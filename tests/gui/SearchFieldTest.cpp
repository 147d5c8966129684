// The search field of the file list window, offscreen: results as the user types, a double-click
// on a result, Ctrl+F, and a catalogue of the version before gaining its search index at start.

#include "gui/DataGrid.h"
#include "gui/FrmDir.h"
#include "gui/FrmFiles.h"
#include "gui/FrmMain.h"
#include "core/catalogue/Schema.h"
#include "tests/gui/MainWindowFixture.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

// Drives the main window with simulated key, mouse and action input over a freshly imported
// catalogue, then compares the shared file list, the window titles and the captions with the
// expected outcome. Every test builds its own fixture, so none sees another's catalogue or
// navigation. Results arrive after the keystrokes have been handled, so the first check after
// typing is a QTRY_ one, which runs the event loop until it holds; plain QCOMPAREs after it rely
// on that wait.
class SearchFieldTest : public QObject {
  Q_OBJECT

  static std::vector<std::string> names(foliot::Workspace& ws) {
    std::vector<std::string> shown;
    // Rows are read in list order, so comparisons check order too; a row without a name still
    // counts, as an empty string.
    for (std::int64_t r = 0; r < ws.data.filesList.rowCount(); ++r)
      shown.push_back(ws.data.filesList.value(r, "name").value_or(""));
    return shown;
  }

 private slots:
  void typingListsTheMatchesOfTheWholeCatalogue() {
    foliot::test::MainWindowFixture f;  // two sites: host1's /pub/win3 and the utilities
    QVERIFY(f.openMainWindow());
    QLineEdit* field = f.main->searchField();
    QTest::keyClicks(field, "NOTES");
    QTRY_COMPARE(f.main->filesWindow()->windowTitle(), QString("Showing ALL FILES with \"NOTES\""));
    // The same name is expected twice: matches are not merged by name.
    QTRY_COMPARE(names(f.ws()), (std::vector<std::string>{"NOTES.TXT", "NOTES.TXT"}));
    QTRY_COMPARE(f.main->filesWindow()->findChild<QLabel*>("grdfilesCaption")->text(), QString("2 files found"));
    // A term of two characters is found by a plain look at every file.
    field->clear();
    QTest::keyClicks(field, "3.");
    QTRY_COMPARE(names(f.ws()), std::vector<std::string>{"CLOCK3.ZIP"});
    // Clearing the field lists the directory again.
    field->selectAll();
    // With everything selected, one Backspace empties the field in a single edit, with no search
    // for "3" in between.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTRY_COMPARE(f.ws().data.filesList.rowCount(), std::int64_t{6});
    QCOMPARE(f.main->filesWindow()->windowTitle(), QString("Files in: Windows utilities"));
  }

  void aTermTypedOverTheLastOnesReadingListsItsOwnMatches() {
    foliot::test::MainWindowFixture f;
    QVERIFY(f.openMainWindow());
    QLineEdit* field = f.main->searchField();
    // Each keystroke starts a reading off the window's thread and stops the one before.
    QTest::keyClicks(field, "NOTES");
    // One Backspace for each of the five letters, so the field passes through "NOTE", "NOT", "NO"
    // and "N" to empty.
    for (int i = 0; i < 5; ++i) QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, "installer");
    QTRY_COMPARE(f.main->filesWindow()->findChild<QLabel*>("grdfilesCaption")->text(), QString("2 files found"));
    QCOMPARE(f.main->filesWindow()->windowTitle(), QString("Showing ALL FILES with \"installer\""));
    QCOMPARE(field->text(), QString("installer"));
    // "NOTES" also matches two files, so the count alone could not tell a stale result from the
    // right one; the names can.
    QCOMPARE(names(f.ws()), (std::vector<std::string>{"SETUP.EXE", "SETUP.EXE"}));
  }

  void doubleClickOnAResultOpensItsDirectory() {
    foliot::test::MainWindowFixture f;
    QVERIFY(f.openMainWindow());
    QLineEdit* field = f.main->searchField();
    QTest::keyClicks(field, "installer");
    QTRY_COMPARE(f.ws().data.filesList.rowCount(), std::int64_t{2});
    // The result in host1's directory, not the current one.
    const auto other = f.ws().data.filesList.value(0, "directory") ==
                               std::optional<std::string>(std::to_string(f.ws().navigation.currentDirectory))
                           ? 1
                           : 0;
    QTableView* grid = f.main->filesWindow()->grid()->view();
    // The index is 1 when row 0 lies in the current directory, otherwise 0, which relies on the
    // two results awaited above.
    const QRect cell = grid->visualRect(grid->model()->index(other, 0));
    // An item view takes a double-click only on the item pressed last, so a click on the same cell
    // goes first.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(f.ws().navigation.currentSite, foliot::Key{1});
    QCOMPARE(f.main->dirWindow()->windowTitle(), QString("Dir: Windows files"));
    QCOMPARE(f.ws().data.filesList.currentValue("name"), std::optional<std::string>("SETUP.EXE"));
    // The search had two results as well, so it is the title and the emptied field that show the
    // list has changed.
    QCOMPARE(f.ws().data.filesList.rowCount(), std::int64_t{2});
    QVERIFY(field->text().isEmpty());
  }

  void ctrlFPutsTheCaretIntoTheSearchField() {
    foliot::test::MainWindowFixture f;
    QVERIFY(f.openMainWindow());
    // Another window is activated first, so that the action has to bring the focus over.
    f.main->dirWindow()->activateWindow();
    f.main->findChild<QAction*>("Find")->trigger();
    QCOMPARE(f.main->findChild<QAction*>("Find")->shortcut(), QKeySequence(QKeySequence::Find));
    QTRY_VERIFY(f.main->searchField()->hasFocus());
  }

  void catalogueOfTheVersionBeforeGainsItsSearchIndexOnce() {
    foliot::test::MainWindowFixture f;
    {
      // This connection closes with the block, before the start below reopens the file.
      SQLite::Database db(f.dir.file("FOLIOT.mdb"), SQLite::OPEN_READWRITE);
      db.exec(
          "DROP TRIGGER IF EXISTS file_search_insert; DROP TRIGGER file_search_update; DROP TRIGGER file_search_delete; "
          "DROP TABLE file_search; DROP TABLE IF EXISTS file_search_state; DROP TABLE IF EXISTS file_search_pending; "
          "PRAGMA user_version = 1; UPDATE System SET DefaultSite = 2, DefaultDir = 5");
    }
    f.startEmpty();
    QVERIFY(f.ws().catalogue);
    QCOMPARE(foliot::test::queryInt(f.ws().catalogue->db(), "PRAGMA user_version"),
             std::int64_t{foliot::kSchemaVersion});
    QVERIFY(f.openMainWindow());
    // Nothing was imported since the index was dropped, so the match must come from a file already
    // there.
    QTest::keyClicks(f.main->searchField(), "utilities");
    QTRY_COMPARE(f.ws().data.filesList.rowCount(), std::int64_t{1});
  }
};

QTEST_MAIN(SearchFieldTest)
#include "SearchFieldTest.moc"
