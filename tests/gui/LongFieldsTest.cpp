// The main window's editable fields over values longer than a line field holds by default and
// over a note of one very long line, offscreen: what the fields show, and what leaving them or
// typing into them leaves in the catalogue.

#include "gui/FrmFiles.h"
#include "tests/gui/MainWindowFixture.h"
#include "tests/gui/WidgetTestSupport.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextOption>
#include <QtTest>

using foliot::test::activate;
using foliot::test::child;
namespace {

// Longer than QLineEdit's default limit of 32,767 characters, with an end that shows a cut.
const std::string kLongValue = std::string(39'997, 'n') + "END";

}  // namespace

class LongFieldsTest : public QObject {
  Q_OBJECT

  static void focusAway(QWidget* w) { child(w, "tabmain")->setFocus(); }
  static std::string stored(foliot::test::MainWindowFixture& f, const std::string& sql) {
    return foliot::test::queryText(f.ws().catalogue->db(), sql);
  }

 private slots:
  void leavingALongLineFieldKeepsItWhole() {
    foliot::test::MainWindowFixture f;
    {
      SQLite::Database& db = f.ws().catalogue->db();
      for (const char* sql :
           {"UPDATE file SET userdsc = ?", "UPDATE directory SET userdsc = ?", "UPDATE site SET username = ?"}) {
        SQLite::Statement update(db, sql);
        update.bind(1, kLongValue);
        update.exec();
      }
    }
    QVERIFY(f.openMainWindow());
    activate(f.main.get());
    const std::string directory = std::to_string(f.ws().navigation.currentDirectory);
    const std::string site = std::to_string(f.ws().navigation.currentSite);
    struct Case {
      int tab;
      const char* field;
      std::string query;
    };
    const Case cases[] = {{2, "txtlocalfilename", "SELECT userdsc FROM file WHERE name = 'CLOCK3.ZIP'"},
                          {1, "txtLocalDirName", "SELECT userdsc FROM directory WHERE directory = " + directory},
                          {0, "Text3", "SELECT username FROM site WHERE site = " + site}};
    for (const Case& c : cases) {
      f.main->tabs()->setCurrentIndex(c.tab);
      auto* field = child<QLineEdit>(f.main.get(), c.field);
      QCOMPARE(field->text().size(), qsizetype(kLongValue.size()));
      // In and out again, and in again and over to another window: nothing is written.
      field->setFocus();
      QTRY_VERIFY(field->hasFocus());
      focusAway(f.main.get());
      field->setFocus();
      QTRY_VERIFY(field->hasFocus());
      activate(f.main->filesWindow());
      QVERIFY(stored(f, c.query) == kLongValue);
      activate(f.main.get());
    }
    // Moving on to the next file leaves the one before as it was.
    f.ws().data.filesList.setCurrentRow(1);
    QVERIFY(stored(f, "SELECT userdsc FROM file WHERE name = 'CLOCK3.ZIP'") == kLongValue);

    // A change typed at the end of a long value saves the whole of it.
    f.ws().data.filesList.setCurrentRow(0);
    f.main->tabs()->setCurrentIndex(2);
    auto* localName = child<QLineEdit>(f.main.get(), "txtlocalfilename");
    localName->setFocus();
    QTRY_VERIFY(localName->hasFocus());
    QTest::keyClick(localName, Qt::Key_End);
    QTest::keyClicks(localName, "!");
    focusAway(f.main.get());
    QVERIFY(stored(f, "SELECT userdsc FROM file WHERE name = 'CLOCK3.ZIP'") == kLongValue + "!");
  }

  void noteOfOneLongLineIsKeptWholeAndWrapsAnywhere() {
    // 100,000 characters without a blank: wrapping at word boundaries would search ahead for
    // one at every line of the field.
    const std::string note(100'000, 'w');
    foliot::test::MainWindowFixture f;
    {
      SQLite::Statement update(f.ws().catalogue->db(), "UPDATE file SET notes = ? WHERE name = 'CLOCK3.ZIP'");
      update.bind(1, note);
      update.exec();
    }
    QVERIFY(f.openMainWindow());
    activate(f.main.get());
    f.main->tabs()->setCurrentIndex(2);
    auto* notes = child<QPlainTextEdit>(f.main.get(), "txtlocalfiledsc");
    QCOMPARE(notes->toPlainText().toStdString(), note);
    QCOMPARE(notes->wordWrapMode(), QTextOption::WrapAnywhere);

    notes->setFocus();
    QTRY_VERIFY(notes->hasFocus());
    focusAway(f.main.get());
    QVERIFY(stored(f, "SELECT notes FROM file WHERE name = 'CLOCK3.ZIP'") == note);
    notes->setFocus();
    QTRY_VERIFY(notes->hasFocus());
    notes->moveCursor(QTextCursor::End);
    QTest::keyClicks(notes, "!");
    focusAway(f.main.get());
    QVERIFY(stored(f, "SELECT notes FROM file WHERE name = 'CLOCK3.ZIP'") == note + "!");

    // A short note wraps at words again.
    f.ws().data.filesList.setCurrentRow(1);
    QVERIFY(notes->toPlainText().size() < 100);
    QCOMPARE(notes->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
  }

  // Past what a field can lay out at once, a text shows its start, says it is cut, and takes no
  // typing: leaving the field, or moving on, keeps the whole of it.
  void textTooLongToShowIsToldAndKeptWhole() {
    const std::string note = std::string(3'000'000, 'n') + "END";
    foliot::test::MainWindowFixture f;
    for (const char* sql : {"UPDATE file SET notes = ? WHERE name = 'CLOCK3.ZIP'",
                            "UPDATE file SET userdsc = ? WHERE name = 'CLOCK3.ZIP'"}) {
      SQLite::Statement update(f.ws().catalogue->db(), sql);
      update.bind(1, note);
      update.exec();
    }
    QVERIFY(f.openMainWindow());
    activate(f.main.get());
    f.main->tabs()->setCurrentIndex(2);
    for (const char* name : {"txtlocalfiledsc", "txtlocalfilename"}) {
      QWidget* field = child(f.main.get(), name);
      const QString shown = qobject_cast<QPlainTextEdit*>(field) ? qobject_cast<QPlainTextEdit*>(field)->toPlainText()
                                                                 : qobject_cast<QLineEdit*>(field)->text();
      QCOMPARE(shown.size(), qsizetype(200'000));
      QVERIFY2(field->toolTip().contains("only its first"), name);
      field->setFocus();
      QTRY_VERIFY(field->hasFocus());
      QTest::keyClicks(field, "typed");
      focusAway(f.main.get());
    }
    f.ws().data.filesList.setCurrentRow(1);
    QVERIFY(stored(f, "SELECT notes FROM file WHERE name = 'CLOCK3.ZIP'") == note);
    QVERIFY(stored(f, "SELECT userdsc FROM file WHERE name = 'CLOCK3.ZIP'") == note);
    // The next file's short note is shown whole and takes typing again.
    auto* notes = child<QPlainTextEdit>(f.main.get(), "txtlocalfiledsc");
    QVERIFY(!notes->isReadOnly());
    QVERIFY(notes->toolTip().isEmpty());
  }
};

QTEST_MAIN(LongFieldsTest)
#include "LongFieldsTest.moc"
