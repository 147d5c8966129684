// The Index page, offscreen: the word field's save rule, what shows while the list is empty,
// the refresh buttons and a double-click on a match in another site.

#include "gui/FrmDir.h"
#include "gui/FrmFiles.h"
#include "tests/gui/MainWindowFixture.h"
#include "tests/gui/WidgetTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using foliot::test::activate;
// Drives the keyword page of the main window by mouse and keyboard and compares the widgets, the
// data sources and the stored words. Tests that need keyword entries insert them before the window
// opens, so the first load already finds them. Each then activates the window and selects page 3,
// because focus and visibility mean something only on a shown page. Words are read back from the
// catalogue in entry order, while the list itself is sorted by word, so a new entry can be last in
// one and first in the other.
class IndexPageTest : public QObject {
  Q_OBJECT

  static QPushButton* button(foliot::test::MainWindowFixture& f, const char* name) {
    // Finds by object name and type at any depth, and gives null when either does not match.
    return f.main->findChild<QPushButton*>(name);
  }
  static QLineEdit* wordField(foliot::test::MainWindowFixture& f) {
    return f.main->findChild<QLineEdit*>("txtIndexWord");
  }
  static QTableView* grid(foliot::test::MainWindowFixture& f, const char* name) {
    return f.main->findChild<QTableView*>(name);
  }
  // Joins the words in entry order. group_concat skips nulls, so an entry without a word is
  // written as a dash: an entry 'setup' followed by an empty one gives "setup,-".
  static std::string words(foliot::test::MainWindowFixture& f) {
    return foliot::test::queryRows(
        f.ws().catalogue->db(),
        "SELECT group_concat(coalesce(word, '-'), ',') FROM (SELECT word FROM \"Index\" ORDER BY entry)")[0];
  }

 private slots:
  void emptyListShowsTheHintAndNewShowsTheWordField() {
    foliot::test::MainWindowFixture f;
    QVERIFY(f.openMainWindow());
    activate(f.main.get());
    f.main->tabs()->setCurrentIndex(3);
    // A child of a hidden page also counts as not visible, so the page has to be selected first or
    // this would prove nothing.
    QVERIFY(!wordField(f)->isVisible());
    QVERIFY(!grid(f, "grdMatches")->isVisible());
    QCOMPARE(f.main->findChild<QLabel*>("pnlmatches")->text(), QString("Click New to Make Entry"));
    QTest::mouseClick(button(f, "Command3D1"), Qt::LeftButton);
    QVERIFY(wordField(f)->isVisible());
    // Focus may arrive a little after the click, hence the wait.
    QTRY_VERIFY(wordField(f)->hasFocus());
    QVERIFY(!grid(f, "grdMatches")->isVisible());
  }

  void typingThenTabSavesSortsAndKeepsTheEntry() {
    foliot::test::MainWindowFixture f;
    f.ws().catalogue->db().exec("INSERT INTO \"Index\" (entry, word) VALUES (1, 'setup'), (2, 'zip')");
    QVERIFY(f.openMainWindow());
    activate(f.main.get());
    f.main->tabs()->setCurrentIndex(3);
    QTest::mouseClick(button(f, "Command3D1"), Qt::LeftButton);
    QTRY_VERIFY(wordField(f)->hasFocus());
    QTest::keyClicks(wordField(f), "notes");
    // Leaving the field is what saves the word; no button is pressed.
    QTest::keyClick(wordField(f), Qt::Key_Tab);
    QTRY_COMPARE(QString::fromStdString(words(f)), QString("setup,zip,notes"));
    // The new entry gets key 3 after 1 and 2, yet stands in row 0, because "notes" sorts before
    // "setup" and "zip". The current record has to follow the key through the sort.
    QCOMPARE(f.ws().data.index.currentKey(), std::optional<foliot::Key>(3));
    QCOMPARE(f.ws().data.index.currentRow(), std::int64_t{0});
    QVERIFY(grid(f, "grdMatches")->isVisible());
  }

  void movingThroughTheListSavesNothing() {
    foliot::test::MainWindowFixture f;
    f.ws().catalogue->db().exec("INSERT INTO \"Index\" (entry, word) VALUES (1, 'setup'), (2, 'zip')");
    QVERIFY(f.openMainWindow());
    activate(f.main.get());
    f.main->tabs()->setCurrentIndex(3);
    QTableView* list = grid(f, "grdIndex");
    list->setFocus();
    // Moving down loads another word into the field, and such a load must not count as typing.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(wordField(f)->text(), QString("zip"));
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(wordField(f)->text(), QString("setup"));
    // The field is entered and left without typing: nothing is saved either.
    wordField(f)->setFocus();
    QTRY_VERIFY(wordField(f)->hasFocus());
    list->setFocus();
    QTRY_VERIFY(list->hasFocus());
    // An extra entry, a changed word or a cleared one would each alter this string.
    QCOMPARE(QString::fromStdString(words(f)), QString("setup,zip"));
  }

  void aWordTooLongForAKeywordIsToldWhenLeftAndWhenRefreshed() {
    foliot::test::MainWindowFixture f;
    // The printf repeats the letter 2,000 times, so the second word has 2,003 characters. It goes
    // in by SQL and so passes by the field's own check.
    f.ws().catalogue->db().exec(
        "INSERT INTO \"Index\" (entry, word) VALUES (1, 'setup'), (2, 'zip' || printf('%.2000c', 'x'))");
    QVERIFY(f.openMainWindow());
    activate(f.main.get());
    f.main->tabs()->setCurrentIndex(3);
    QTest::mouseClick(button(f, "cmdRefreshAll"), Qt::LeftButton);
    // One message for the one long entry; the short word beside it raises none.
    QCOMPARE(f.messages.shown().size(), std::size_t{1});
    QVERIFY(f.messages.shown()[0].text.starts_with("A keyword entry was left out of the refresh"));
    QVERIFY(f.main->isEnabled());
    // Typed: told when the field is left, and the entry keeps its word.
    wordField(f)->setFocus();
    QTRY_VERIFY(wordField(f)->hasFocus());
    QTest::keyClicks(wordField(f), QString(1001, 'y'));
    QTest::keyClick(wordField(f), Qt::Key_Tab);
    QTRY_COMPARE(f.messages.shown().size(), std::size_t{2});
    // The text is matched only as far as "1,", which fits both 1,001, if the typing replaced
    // "setup", and 1,006, if it was added to it.
    QVERIFY(f.messages.shown()[1].text.starts_with("A keyword may have at most 1,000 characters; this one has 1,"));
    // The comma straight after "setup" shows that nothing was appended to the stored word.
    QCOMPARE(QString::fromStdString(words(f)).left(6), QString("setup,"));
  }

  void refreshAllFillsTheMatchesAndAMatchInAnotherSiteTakesTheWindowsThere() {
    foliot::test::MainWindowFixture f;  // host1 first, then ftp.cica.example, which is current
    f.ws().catalogue->db().exec("INSERT INTO \"Index\" (entry, word) VALUES (1, 'installer')");
    QVERIFY(f.openMainWindow());
    activate(f.main.get());
    f.main->tabs()->setCurrentIndex(3);
    QTest::mouseClick(button(f, "cmdRefreshAll"), Qt::LeftButton);
    // The progress bar shows only while the refresh runs and must be gone when the click returns.
    QVERIFY(!f.main->findChild<QProgressBar*>("gagIndex")->isVisible());
    QCOMPARE(f.ws().data.matches.rowCount(), std::int64_t{2});
    QVERIFY(f.main->isEnabled());
    // The match in host1's /pub/win3: the site and the directory follow, the file is selected.
    QTableView* matches = grid(f, "grdMatches");
    int row = -1;
    // Looks for the match by its file key, so the test does not depend on the order of the
    // matches.
    for (int r = 0; r < matches->model()->rowCount(); ++r) {
      if (f.ws().data.matches.value(r, "file") == std::optional<std::string>("1")) row = r;
    }
    QVERIFY(row >= 0);
    const QRect cell = matches->visualRect(matches->model()->index(row, 0));
    // A real double-click begins with a plain click that makes the row current, so both are sent.
    QTest::mouseClick(matches->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(matches->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(f.ws().navigation.currentSite, foliot::Key{1});
    QCOMPARE(f.ws().navigation.currentDirectory, foliot::Key{2});
    // The site record and the file list must move along with the navigation keys, or the pages
    // would show one place and the list windows another.
    QCOMPARE(f.ws().data.site.currentKey(), std::optional<foliot::Key>(1));
    QCOMPARE(f.ws().data.filesList.currentKey(), std::optional<foliot::Key>(1));
    QCOMPARE(f.main->dirWindow()->windowTitle(), QString("Dir: Windows files"));
    QCOMPARE(f.main->filesWindow()->windowTitle(), QString("Files in: Windows files"));
  }
};

QTEST_MAIN(IndexPageTest)
#include "IndexPageTest.moc"
