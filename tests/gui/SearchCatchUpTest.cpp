// The search index catching up behind the open main window: the window opens first, the status
// line shows how far it has come, and a search meanwhile finds the files not indexed yet.

#include "core/search/IndexCatchUp.h"
#include "core/catalogue/SearchIndex.h"
#include "gui/FrmMain.h"
#include "gui/MainSession.h"
#include "tests/gui/MainWindowFixture.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QLineEdit>
#include <QtTest>

#include <mutex>
#include <optional>
#include <shared_mutex>

class SearchCatchUpTest : public QObject {
  Q_OBJECT

  static std::vector<std::string> names(foliot::Workspace& ws) {
    std::vector<std::string> shown;
    for (std::int64_t r = 0; r < ws.data.filesList.rowCount(); ++r)
      shown.push_back(ws.data.filesList.value(r, "name").value_or(""));
    return shown;
  }

 private slots:
  void theMainWindowOpensFirstAndASearchMeanwhileFindsWhatIsNotIndexed() {
    foliot::test::MainWindowFixture f;
    // Files imported with the main window off, two of them holding the term.
    f.ws().catalogue->db().exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 45000) "
        "INSERT INTO file (directory, site, name, date, dsc, new) SELECT 1, 1, printf('F%07d.ZIP', i), '1995-01-01', "
        "CASE WHEN i IN (17, 44999) THEN 'a quokka viewer' ELSE 'a shareware utility' END, 0 FROM n");
    const std::int64_t behind = foliot::searchIndexBacklog(f.ws().catalogue->db());
    QVERIFY(behind > 45000);

    // A reading of matches holds the catch-up's first part back before its commit.
    std::optional<std::shared_lock<std::shared_timed_mutex>> reading(std::in_place, foliot::catchUpGate());
    foliot::gui::MainSession session(f.ws(), f.messages, f.launcher);
    QVERIFY(session.open());
    session.mainWindow()->activateFirstTime();
    QVERIFY(session.mainWindow()->isVisible());
    QVERIFY(session.catchingUp());
    auto* status = session.mainWindow()->findChild<QLineEdit*>("Status");
    QVERIFY(status);
    QTRY_COMPARE(status->text(), QString(" Preparing the search index... 0 of %1").arg(behind));

    QLineEdit* field = session.mainWindow()->searchField();
    QTest::keyClicks(field, "quokka");
    QTRY_COMPARE(names(f.ws()), (std::vector<std::string>{"F0000017.ZIP", "F0044999.ZIP"}));
    QCOMPARE(foliot::searchIndexBacklog(f.ws().catalogue->db()), behind);
    QVERIFY(session.catchingUp());

    // Let go, it catches up with every file and says Ready.
    reading.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!session.catchingUp(), 30000);
    QCOMPARE(status->text(), QString(" Ready."));
    QCOMPARE(foliot::searchIndexBacklog(f.ws().catalogue->db()), std::int64_t{0});
    field->clear();
    QTest::keyClicks(field, "quokka");
    QTRY_COMPARE(names(f.ws()), (std::vector<std::string>{"F0000017.ZIP", "F0044999.ZIP"}));
  }
};

QTEST_MAIN(SearchCatchUpTest)
#include "SearchCatchUpTest.moc"
