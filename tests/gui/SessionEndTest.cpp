// The end of a run that comes at a bad moment, offscreen: a close of the main window during a
// keyword refresh, and the end of the run (a SIGTERM) while a question waits on the screen.

#include "gui/FrmFiles.h"
#include "gui/MainSession.h"
#include "gui/QtMessages.h"
#include "tests/gui/MainWindowFixture.h"

#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

std::int64_t count(foliot::Workspace& ws, const std::string& sql) {
  return foliot::test::queryInt(ws.catalogue->db(), sql);
}

// The first close of a catalogue saves a settings row of its own beside the prepared one.
bool settingsSaved(foliot::Workspace& ws) {
  return count(ws, "SELECT count(*) FROM System WHERE Active = -1 AND id > 1") == 1;
}

}  // namespace

class SessionEndTest : public QObject {
  Q_OBJECT

 private slots:
  void closeDuringARefreshWaitsForItsEnd() {
    foliot::test::MainWindowFixture f;
    f.ws().catalogue->db().exec("INSERT INTO \"Index\" (word) VALUES ('notes'), ('readme')");
    foliot::gui::MainSession session(f.ws(), f.messages, f.launcher);
    QVERIFY(session.open());
    session.mainWindow()->activateFirstTime();
    QSignalSpy finished(&session, &foliot::gui::MainSession::finished);

    // The close arrives while the refresh matches the files, as it would from the window system.
    bool closed = false, duringWork = false, openAfterClose = false;
    const foliot::Subscription closer = f.ws().textsSignal.connect([&] {
      if (closed || !f.ws().texts.status.starts_with(" Searching for word")) return;
      closed = true;
      duringWork = f.ws().longWork > 0;
      session.mainWindow()->close();
      openAfterClose = session.mainWindow()->isVisible() && session.mainWindow()->closeWaiting();
    });
    session.mainWindow()->findChild<QPushButton*>("cmdRefreshAll")->click();
    QVERIFY(closed);
    QVERIFY(duringWork);
    QVERIFY(openAfterClose);
    QTRY_COMPARE(finished.count(), 1);
    QVERIFY(!session.mainWindow()->isVisible());
    QCOMPARE(f.messages.shown().size(), std::size_t{0});
    QVERIFY(settingsSaved(f.ws()));
    QVERIFY(count(f.ws(), "SELECT count(*) FROM IndexLink") > 0);
  }

  // Last: once the run has ended, no message box shows in this process.
  void endClosesAWaitingQuestionAsNo() {
    foliot::test::MainWindowFixture f;
    f.ws().catalogue->db().exec("UPDATE file SET deleted = -1");
    const std::int64_t files = count(f.ws(), "SELECT count(*) FROM file");
    foliot::gui::QtMessages onScreen;
    foliot::gui::MainSession session(f.ws(), onScreen, f.launcher);
    QVERIFY(session.open());
    session.mainWindow()->activateFirstTime();
    QSignalSpy finished(&session, &foliot::gui::MainSession::finished);

    QString asked;
    QTimer::singleShot(0, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) asked = box->text();
      session.end();
    });
    // Only so that a box the end left open does not hang the test.
    bool leftOpen = false;
    QTimer::singleShot(10000, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        leftOpen = true;
        box->reject();
      }
    });
    session.mainWindow()->filesWindow()->findChild<QAction*>("purge")->trigger();
    QVERIFY(!leftOpen);
    QCOMPARE(asked, QString("Are you sure you want to purge the files that have been deleted?"));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(count(f.ws(), "SELECT count(*) FROM file"), files);
    QVERIFY(settingsSaved(f.ws()));
  }
};

QTEST_MAIN(SessionEndTest)
#include "SessionEndTest.moc"
