// The main window's status line after work: what finished stands beside the status texts,
// and work that fails gives the window back with a message.

#include "gui/FrmFiles.h"
#include "gui/FrmMain.h"
#include "gui/MainSession.h"
#include "gui/StatusOutcome.h"
#include "tests/gui/MainWindowFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtTest>

// The texts a widget was painted with, in order.
class PaintedTexts : public QObject {
 public:
  explicit PaintedTexts(QLineEdit* field) : field_(field) { field->installEventFilter(this); }
  QStringList texts;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == field_ && event->type() == QEvent::Paint) texts << field_->text();
    return false;
  }

 private:
  QLineEdit* field_;
};

class StatusFeedbackTest : public QObject {
  Q_OBJECT

  static QString status(QWidget* main) { return main->findChild<QLineEdit*>("Status")->text(); }
  static foliot::gui::StatusOutcome* outcome(QWidget* main) {
    return main->findChild<foliot::gui::StatusOutcome*>("StatusOutcome");
  }
  // The outcome as the user sees it: shown, after the status text, and whole where there is room.
  static QString shownOutcome(QWidget* main) {
    const auto* label = outcome(main);
    if (!label->isVisible()) return {};
    const QLineEdit* field = main->findChild<QLineEdit*>("Status");
    if (label->x() < field->fontMetrics().horizontalAdvance(field->text())) return "(over the status text)";
    return label->text();
  }

 private slots:
  // A long step runs without the window system between its start and its end: the status that
  // says what it does is on the screen before it starts, not after.
  void theStatusOfLongWorkIsPaintedBeforeItRuns() {
    foliot::test::MainWindowFixture f({"example-index.txt"});
    foliot::gui::MainSession session(f.ws(), f.messages, f.launcher);
    QVERIFY(session.open());
    foliot::gui::FrmMain* main = session.mainWindow();
    main->activateFirstTime();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QTRY_VERIFY_WITH_TIMEOUT(!session.catchingUp(), 60000);
    f.ws().catalogue->db().exec("UPDATE file SET deleted = -1");
    PaintedTexts painted(main->findChild<QLineEdit*>("Status"));
    f.messages = foliot::ScriptedMessages({true});
    main->filesWindow()->findChild<QAction*>("purge")->trigger();
    QVERIFY2(painted.texts.contains(" Purging deleted files..."), qPrintable(painted.texts.join('|')));
  }

  void eachActionSaysWhatItDid() {
    foliot::test::MainWindowFixture f({"example-index.txt"});
    foliot::gui::MainSession session(f.ws(), f.messages, f.launcher);
    QVERIFY(session.open());
    foliot::gui::FrmMain* main = session.mainWindow();
    main->activateFirstTime();
    main->resize(900, main->height());  // room for the longest text
    QVERIFY(!outcome(main)->isVisible());

    session.importFile(QString::fromStdString(foliot::test::fixture("two-level-tree.txt")));
    QCOMPARE(status(main), QString(" Ready."));
    // The search index's catch-up follows the import and shows its progress in the status line,
    // leaving the outcome less room until it ends; the window is widened again after it, as it
    // may have taken its designed width back meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(!session.catchingUp(), 60000);
    main->resize(900, main->height());
    QTRY_COMPARE(shownOutcome(main),
                 QString("Imported two-level-tree.txt: 1 site, 3 directories, 6 files added, 0 updated"));

    SQLite::Database& db = f.ws().catalogue->db();
    db.exec("UPDATE file SET deleted = -1 WHERE name IN ('NOTES.TXT', 'FONTS.ZIP')");
    f.messages = foliot::ScriptedMessages({true});
    main->filesWindow()->findChild<QAction*>("purge")->trigger();
    QCOMPARE(status(main), QString(" Ready."));
    QCOMPARE(shownOutcome(main), QString("Purged 2 deleted files"));

    // The count is the catalogue's: marks of other directories count too.
    db.exec("UPDATE file SET retrieve = -1 WHERE directory <> " + std::to_string(f.ws().navigation.currentDirectory));
    const auto others = foliot::test::queryInt(db, "SELECT count(*) FROM file WHERE retrieve = -1");
    auto* retrieve = main->findChild<QCheckBox*>("Check3D2");
    QVERIFY(!retrieve->isChecked());
    QTest::mouseClick(retrieve, Qt::LeftButton, {}, QPoint(retrieve->width() - 8, retrieve->height() / 2));
    QVERIFY(retrieve->isChecked());
    QCOMPARE(shownOutcome(main), QString("%1 files marked for retrieval").arg(others + 1));

    db.exec("INSERT INTO \"Index\" (word) VALUES ('zip')");
    main->tabs()->setCurrentIndex(3);
    f.ws().data.index.refresh();
    QTest::mouseClick(main->findChild<QPushButton*>("cmdRefresh"), Qt::LeftButton);
    QCOMPARE(status(main), QString(" Ready."));
    QCOMPARE(shownOutcome(main), QString());  // a refresh says nothing beside " Ready."
    QVERIFY(f.ws().data.matches.rowCount() > 0);
    QTest::mouseClick(main->findChild<QPushButton*>("cmdMark"), Qt::LeftButton);
    QVERIFY(shownOutcome(main).endsWith(" files marked for retrieval"));

    f.messages = foliot::ScriptedMessages({true});
    QSignalSpy reopened(&session, &foliot::gui::MainSession::reopened);
    main->findChild<QAction*>("Comp")->trigger();
    QTRY_COMPARE(reopened.count(), 1);
    session.mainWindow()->activateFirstTime();
    QCOMPARE(status(session.mainWindow()), QString(" Ready."));
    QVERIFY2(QRegularExpression("^Compacted FOLIOT\\.mdb: \\d+(\\.\\d)? KB to \\d+(\\.\\d)? KB$")
                 .match(outcome(session.mainWindow())->outcome())
                 .hasMatch(),
             qPrintable(outcome(session.mainWindow())->outcome()));
  }

  // A long outcome on a narrow window is shortened, never drawn over the status text.
  void longOutcomeStaysBesideTheStatusText() {
    foliot::test::MainWindowFixture f({"example-index.txt"});
    QVERIFY(f.openMainWindow());
    f.ws().setStatus(" Updating file list...");
    f.ws().setOutcome("Exported 123456 files to a-file-name-far-too-long-for-the-narrowest-main-window.csv");
    const QString shown = shownOutcome(f.main.get());
    QVERIFY(shown.endsWith(QChar(0x2026)));
    QCOMPARE(f.main->findChild<QLineEdit*>("Status")->toolTip(), QString::fromStdString(f.ws().texts.outcome));
  }

  // A refresh that fails, here as on a full disk, leaves the main window usable, says why, and
  // keeps the links as they were.
  void failedRefreshGivesTheWindowBack() {
    foliot::test::MainWindowFixture f({"example-index.txt"});
    SQLite::Database& db = f.ws().catalogue->db();
    db.exec("INSERT INTO \"Index\" (entry, word) VALUES (1, 'notes'); INSERT INTO IndexLink VALUES (1, 1)");
    db.exec(
        "CREATE TRIGGER full BEFORE INSERT ON IndexLink "
        "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    QVERIFY(f.openMainWindow());
    f.main->tabs()->setCurrentIndex(3);
    for (const char* button : {"cmdRefresh", "cmdRefreshAll"}) {
      f.messages = foliot::ScriptedMessages();
      QTest::mouseClick(f.main->findChild<QPushButton*>(button), Qt::LeftButton);
      QVERIFY(f.main->isEnabled());
      QCOMPARE(QApplication::overrideCursor(), nullptr);
      QVERIFY(!f.main->findChild<QProgressBar*>("gagIndex")->isVisible());
      QCOMPARE(status(f.main.get()), QString(" Ready."));
      QCOMPARE(f.messages.shown().size(), std::size_t{1});
      QCOMPARE(QString::fromStdString(f.messages.shown()[0].text),
               QString("The keyword index could not be refreshed; its matches are as they were.\n"
                       "database or disk is full"));
      QCOMPARE(foliot::test::queryRows(db, "SELECT \"Index\" || '|' || File FROM IndexLink"),
               std::vector<std::string>{"1|1"});
    }
  }
};

QTEST_MAIN(StatusFeedbackTest)
#include "StatusFeedbackTest.moc"
