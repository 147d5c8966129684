// The windows by keyboard, offscreen: Enter on a row opens it as a double-click does, Enter in the
// word field saves the word, Tab leaves a field of several lines, a display-only field's text can
// be selected and copied, a page that shows no record takes no typing, and a record button keeps
// what was typed on the record it leaves.

#include "gui/DataGrid.h"
#include "gui/FrmDir.h"
#include "gui/FrmFiles.h"
#include "tests/gui/MainWindowFixture.h"
#include "tests/gui/WidgetTestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <functional>

using foliot::test::activate;
using foliot::test::child;
using foliot::test::MainWindowFixture;

namespace {

// Makes current, by a click, the first row that lies in another directory than the current one.
std::string pickRowElsewhere(MainWindowFixture& f, QTableView* view, foliot::DataSource& source) {
  // The data source hands out keys as text, so the current key is turned into text for the
  // comparison.
  const std::string here = std::to_string(f.ws().navigation.currentDirectory);
  for (std::int64_t row = 0; row < source.rowCount(); ++row) {
    const std::string directory = source.value(row, "directory").value_or("");
    if (directory == here) continue;
    // Uses the source's row number as the view's row, which holds as long as the grid shows the
    // source unsorted by itself.
    const QModelIndex index = view->model()->index(static_cast<int>(row), 0);
    // The click needs a point inside the viewport, so a row further down is scrolled into sight
    // before its rectangle is taken.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    return directory;
  }
  // An empty result means that no row lies elsewhere; the caller treats it as a failure, since
  // Enter would then prove nothing.
  return {};
}

}  // namespace

// Sends keys to the focused fields and lists of the main and list windows and checks where the
// program goes and what it stores. Several tests run a table of cases through one body, with the
// case's name or field given to the checks so that a failure tells which case broke.
class KeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  // Each list is brought up in its own way, a row of another directory is made current, and one
  // key press must then move the navigation to that row's directory.
  void enterOnARowOpensItAsADoubleClickDoes() {
    struct Case {
      const char* name;
      // Return is the main key and Enter the one on the keypad. Both occur in the table, so a
      // handler that knew only one of them would fail.
      Qt::Key key;
      // Brings the list up and returns its grid and its data source.
      std::function<std::pair<QTableView*, foliot::DataSource*>(MainWindowFixture&)> open;
    };
    const Case cases[] = {
        {"directory list", Qt::Key_Return,
         [](MainWindowFixture& f) {
           // After moving up, the list holds the subdirectories of the new current directory, so
           // its rows lie elsewhere.
           QTest::mouseClick(child(f.main->dirWindow(), "cmdDirUP"), Qt::LeftButton);
           return std::pair{f.main->dirWindow()->grid()->view(), &f.ws().data.dirList};
         }},
        {"all-files list", Qt::Key_Enter,
         [](MainWindowFixture& f) {
           child<QAction>(f.main->filesWindow(), "allbydsc")->trigger();
           return std::pair{f.main->filesWindow()->grid()->view(), &f.ws().data.filesList};
         }},
        {"search results", Qt::Key_Return,
         [](MainWindowFixture& f) {
           QTest::keyClicks(f.main->searchField(), "installer");
           // The waiting macro leaves with a bare return on failure, which a lambda that returns a
           // pair cannot contain. The inner lambda returns nothing and gives it a place.
           [&] { QTRY_COMPARE(f.ws().data.filesList.rowCount(), std::int64_t{2}); }();
           return std::pair{f.main->filesWindow()->grid()->view(), &f.ws().data.filesList};
         }},
        {"keyword matches", Qt::Key_Return,
         [](MainWindowFixture& f) {
           f.main->tabs()->setCurrentIndex(3);
           // The matches come from a refresh, so the keyword inserted before opening has to be
           // worked through first.
           QTest::mouseClick(child(f.main.get(), "cmdRefreshAll"), Qt::LeftButton);
           return std::pair{child<QTableView>(f.main.get(), "grdMatches"), &f.ws().data.matches};
         }},
    };
    for (const Case& c : cases) {
      // A new fixture for each case, because opening a row moves the navigation the next case
      // starts from.
      MainWindowFixture f;
      f.ws().catalogue->db().exec("INSERT INTO \"Index\" (entry, word) VALUES (1, 'installer')");
      QVERIFY(f.openMainWindow());
      const auto [view, source] = c.open(f);
      const std::string target = pickRowElsewhere(f, view, *source);
      QVERIFY2(!target.empty(), c.name);
      // Read before the key press, since opening the row may fill the same source with another
      // list.
      const std::string name = source->currentValue("name").value_or("");
      QTest::keyClick(view, c.key);
      QVERIFY2(std::to_string(f.ws().navigation.currentDirectory) == target, c.name);
      // The list shows that directory, on the file when the row was one.
      QVERIFY2(f.ws().fileListMode < 10, c.name);
      // A row of the directory list names a directory, so there is no file name to look for
      // afterwards.
      if (source != &f.ws().data.dirList) {
        QCOMPARE(f.ws().data.filesList.currentValue("name").value_or(""), name);
      }
    }
  }

  void enterInTheWordFieldSavesTheWord() {
    MainWindowFixture f;
    f.ws().catalogue->db().exec("INSERT INTO \"Index\" (entry, word) VALUES (1, 'setup'), (2, 'zip')");
    QVERIFY(f.openMainWindow());
    activate(f.main.get());
    f.main->tabs()->setCurrentIndex(3);
    QTest::mouseClick(child(f.main.get(), "Command3D1"), Qt::LeftButton);
    auto* word = child<QLineEdit>(f.main.get(), "txtIndexWord");
    QTRY_VERIFY(word->hasFocus());
    QTest::keyClicks(word, "notes");
    QTest::keyClick(word, Qt::Key_Return);
    // Queries the catalogue anew on each call, so the same lambda serves for both saves.
    const auto words = [&] {
      return foliot::test::queryText(f.ws().catalogue->db(),
                                     "SELECT group_concat(word, ',') FROM (SELECT word FROM \"Index\" ORDER BY entry)");
    };
    QCOMPARE(words(), std::string("setup,zip,notes"));
    QCOMPARE(f.ws().data.index.currentKey(), std::optional<foliot::Key>(3));
    // Enter saves in place, whereas Tab saves by leaving. The focus has to stay for the second
    // change to reach the field.
    QVERIFY(word->hasFocus());
    // A second change is saved by the next Enter as well.
    QTest::keyClick(word, Qt::Key_Backspace);
    QTest::keyClick(word, Qt::Key_Enter);
    // The backspace took the last letter of "notes", so the caret was still at the end after the
    // first save. The third entry was changed and no fourth was made.
    QCOMPARE(words(), std::string("setup,zip,note"));
  }

  void tabLeavesAFieldOfSeveralLinesAndTypesNoTab() {
    struct Case {
      int tab;
      const char* field;
      // Reads back the column behind the field, for the record that is current when the window
      // opens.
      const char* stored;
    };
    const Case cases[] = {
        {2, "txtlocalfiledsc", "SELECT notes FROM file WHERE name = 'CLOCK3.ZIP'"},
        {1, "txtLocaldirdsc", "SELECT notes FROM directory WHERE name = 'util'"},
        {0, "Text4", "SELECT description FROM site WHERE ipname = 'ftp.cica.example'"},
    };
    // One window serves all three cases, as they write to a file, a directory and a site and do
    // not touch each other's record.
    MainWindowFixture f;
    QVERIFY(f.openMainWindow());
    activate(f.main.get());
    for (const Case& c : cases) {
      // A field can take the focus only while its page is the one shown.
      f.main->tabs()->setCurrentIndex(c.tab);
      auto* field = child<QPlainTextEdit>(f.main.get(), c.field);
      field->setFocus();
      QTRY_VERIFY(field->hasFocus());
      QTest::keyClicks(field, "two words");
      QTest::keyClick(field, Qt::Key_Tab);
      QVERIFY2(!field->hasFocus(), c.field);
      // A plain text editor would by default insert a tab character here, so the exact text
      // matters as much as the lost focus.
      QCOMPARE(field->toPlainText(), QString("two words"));
      // Leaving the field has also stored the text, with no further step.
      QCOMPARE(foliot::test::queryText(f.ws().catalogue->db(), c.stored), std::string("two words"));
    }
  }

  // The record buttons take no focus, so the field typed into keeps it while the record moves on:
  // what was typed belongs to the record it was typed on, and is kept there.
  void aRecordButtonKeepsWhatWasTypedOnTheRecordLeft() {
    MainWindowFixture f;
    QVERIFY(f.openMainWindow());
    activate(f.main.get());
    f.main->tabs()->setCurrentIndex(2);
    // Remembers the record by name, because after the button press the current record is another
    // one.
    const std::string first = *f.ws().data.filesList.currentValue("name");
    // Going from the first field to the second saves the first by loss of focus. The second still
    // has the focus when the button is pressed, so the two cover both ways of saving.
    for (const char* name : {"txtlocalfiledsc", "txtlocalfilename"}) {
      QWidget* field = child<QWidget>(f.main.get(), name);
      field->setFocus();
      QTRY_VERIFY(field->hasFocus());
      // Types at the end, so that whatever the field held stays in front and the check can look at
      // the ending alone.
      QTest::keyClick(field, Qt::Key_End);
      QTest::keyClicks(field, " typed");
    }
    QTest::mouseClick(child<QToolButton>(f.main.get(), "dataltfileNext"), Qt::LeftButton);
    QVERIFY(*f.ws().data.filesList.currentValue("name") != first);
    SQLite::Database& db = f.ws().catalogue->db();
    QVERIFY(foliot::test::queryText(db, "SELECT notes FROM file WHERE name = '" + first + "'").ends_with(" typed"));
    QVERIFY(foliot::test::queryText(db, "SELECT userdsc FROM file WHERE name = '" + first + "'").ends_with(" typed"));
    // The next record shows its own text, and leaving the field writes nothing more onto it.
    QVERIFY(!child<QPlainTextEdit>(f.main.get(), "txtlocalfiledsc")->toPlainText().endsWith(" typed"));
    // Takes the focus out of the field, the moment at which a stale change would be written to the
    // new record.
    child(f.main.get(), "tabmain")->setFocus();
    QCOMPARE(foliot::test::queryInt(db, "SELECT count(*) FROM file WHERE notes LIKE '% typed'"), 1);
  }

  void aFileNameCanBeSelectedAndCopied() {
    MainWindowFixture f;
    QVERIFY(f.openMainWindow());
    activate(f.main.get());
    auto* name = child<QLineEdit>(f.main.get(), "Text7");
    // Read-only and not disabled: a disabled field would take neither the mouse nor the focus, and
    // nothing could be selected.
    QVERIFY(name->isEnabled());
    QVERIFY(name->isReadOnly());
    const int y = name->height() / 2;
    // Press, move and release are sent one by one to drag from the left edge to the right, which
    // selects the whole name.
    QTest::mousePress(name, Qt::LeftButton, {}, QPoint(1, y));
    QTest::mouseMove(name, QPoint(name->width() - 2, y));
    QTest::mouseRelease(name, Qt::LeftButton, {}, QPoint(name->width() - 2, y));
    QCoreApplication::processEvents();
    // After a drag the focus stays here, as copying needs it; a plain click passes it on, as the
    // end of this test shows.
    QCOMPARE(QApplication::focusWidget(), name);
    QCOMPARE(name->selectedText(), QString("CLOCK3.ZIP"));
    QTest::keyClick(name, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("CLOCK3.ZIP"));
    // Typing must neither change the name nor replace the selected text.
    QTest::keyClicks(name, "x");
    QCOMPARE(name->text(), QString("CLOCK3.ZIP"));
    // A plain click still puts the caret into the local name.
    QTest::mouseClick(name, Qt::LeftButton);
    QTRY_COMPARE(QApplication::focusWidget(), child(f.main.get(), "txtlocalfilename"));
  }

  void aPageWithoutARecordTakesNoTyping() {
    struct Case {
      const char* name;
      // The first function leaves the File page without a record, and the second brings one back
      // in the same window.
      std::function<void(MainWindowFixture&)> empty, back;
    };
    const Case cases[] = {
        {"search that finds nothing",
         [](MainWindowFixture& f) {
           QTest::keyClicks(f.main->searchField(), "nosuchfile");
           [&] { QTRY_COMPARE(f.ws().data.file.rowCount(), std::int64_t{0}); }();
         },
         [](MainWindowFixture& f) {
           // Emptying the search field ends the search, and the files come back after a short
           // wait.
           f.main->searchField()->selectAll();
           QTest::keyClick(f.main->searchField(), Qt::Key_Backspace);
           [&] { QTRY_VERIFY(f.ws().data.file.rowCount() > 0); }();
         }},
        {"directory without files",
         [](MainWindowFixture& f) { QTest::mouseClick(child(f.main->dirWindow(), "cmdDirUP"), Qt::LeftButton); },
         [](MainWindowFixture& f) {
           // Enter on the list's current row goes back down to a directory that has files.
           f.main->dirWindow()->grid()->view()->setFocus();
           QTest::keyClick(f.main->dirWindow()->grid()->view(), Qt::Key_Return);
         }},
    };
    for (const Case& c : cases) {
      MainWindowFixture f;
      QVERIFY(f.openMainWindow());
      activate(f.main.get());
      c.empty(f);
      QCOMPARE(f.ws().data.file.rowCount(), std::int64_t{0});
      QCOMPARE(child<QLineEdit>(f.main.get(), "Text7")->text(), QString());
      auto* localName = child<QLineEdit>(f.main.get(), "txtlocalfilename");
      auto* notes = child<QPlainTextEdit>(f.main.get(), "txtlocalfiledsc");
      // The casts give both pointers one type, which a braced list in a range loop needs.
      for (QWidget* field : {static_cast<QWidget*>(localName), static_cast<QWidget*>(notes)}) {
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, "lost words");
      }
      // Checked after both fields were typed into, so text that slipped from one into the other
      // would show as well.
      QVERIFY2(localName->text().isEmpty(), c.name);
      QVERIFY2(notes->toPlainText().isEmpty(), c.name);
      // With a record again, the fields take typing again.
      activate(f.main.get());
      c.back(f);
      QVERIFY2(f.ws().data.file.rowCount() > 0, c.name);
      // The same widgets are asked again, so a read-only state left over from the empty page would
      // be caught.
      QVERIFY2(!localName->isReadOnly() && !notes->isReadOnly(), c.name);
    }
  }
};

QTEST_MAIN(KeyboardTest)
#include "KeyboardTest.moc"
