// The fetch's dialog and progress window, offscreen: what they offer and show, what Abort and
// the answers do, and a retrieval through the File menu whose failures keep their marks.

#include "core/fetch/Transfer.h"
#include "core/ports/ScriptedFetchQuestions.h"
#include "gui/FrmFetching.h"
#include "gui/MainSession.h"
#include "gui/RetrieveDialog.h"
#include "tests/gui/MainWindowFixture.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using foliot::gui::FrmFetching;
using foliot::gui::RetrieveDialog;

// The dialog and the progress window are first driven directly with made-up numbers, then the
// whole path runs through a MainSession, with scripted answers in place of the dialog. Results are
// read from three sides: the widgets' texts, the messages shown and the rows in the catalogue. The
// tests share one settings folder, and Qt Test runs them in the order they are declared, so a
// folder remembered by one is seen by the next. Two helpers read labels by object name and save
// pictures of the windows.
class FetchWindowsTest : public QObject {
  Q_OBJECT

  QTemporaryDir settings_;

  // The name must be that of a QLabel inside w, as the found child is used directly.
  static QString shown(QWidget& w, const char* name) { return w.findChild<QLabel*>(name)->text(); }
  static void savePicture(QWidget& w, const char* name) {
    const QString dir = FOLIOT_SCREENSHOTS;
    QDir().mkpath(dir);
    // QVERIFY returns only from this helper: a picture that cannot be saved marks the test as
    // failed, but the caller carries on.
    QVERIFY(w.grab().save(dir + "/" + name));
  }

 private slots:
  // This runs before every other test, so that settings opened later are read and written in the
  // temporary folder and not in the user's own.
  void initTestCase() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path()); }

  void theDialogOffersEveryMarkedFileOrTheCurrentSitesAndAFolder() {
    struct Case {
      bool pickSite;
      QString typed;
      bool go;
      bool siteOnly;
      std::string folder;
    };
    // The typed folder is trimmed and tidied: "  /tmp/a/../mirror/  " loses its blanks, its "a/.."
    // and its last slash and becomes /tmp/mirror. A leading ~ becomes the home folder, and blanks
    // alone leave nothing to retrieve into, so the button is off.
    const Case cases[] = {
        {false, "/home/me/Downloads/FOLIOT", true, false, "/home/me/Downloads/FOLIOT"},
        {true, "  /tmp/a/../mirror/  ", true, true, "/tmp/mirror"},
        {false, "~/mirror", true, false, (QDir::homePath() + "/mirror").toStdString()},
        {false, "   ", false, false, ""},
    };
    for (const Case& c : cases) {
      RetrieveDialog dialog({40, 3, "ftp.cica.example", "/home/me/Downloads/FOLIOT"});
      QCOMPARE(dialog.windowTitle(), QString("Retrieve Marked Files"));
      QCOMPARE(dialog.allButton()->text(), QString("&Every marked file (40 files)"));
      QCOMPARE(dialog.siteButton()->text(), QString("Marked files of the current &site, ftp.cica.example (3 files)"));
      QVERIFY(dialog.allButton()->isChecked());
      QCOMPARE(dialog.folderField()->text(), QString("/home/me/Downloads/FOLIOT"));
      if (c.pickSite) dialog.siteButton()->click();
      dialog.folderField()->setText(c.typed);
      QCOMPARE(dialog.retrieveButton()->isEnabled(), c.go);
      if (c.go) {
        // exec() blocks until the dialog closes, so the click is queued first and is delivered by
        // the dialog's own event loop.
        QTimer::singleShot(0, dialog.retrieveButton(), &QPushButton::click);
      } else {
        QTimer::singleShot(0, &dialog, &QDialog::reject);
      }
      dialog.exec();
      const foliot::RetrieveAnswer answer = dialog.answer();
      QCOMPARE(answer.go, c.go);
      // After a cancel only go has a meaning here; the other two parts of the answer are left
      // unchecked.
      if (!c.go) continue;
      QCOMPARE(answer.siteOnly, c.siteOnly);
      QCOMPARE(answer.folder, c.folder);
    }
    // A site with nothing marked cannot be chosen alone.
    RetrieveDialog none({5, 0, "other.example", "/x"});
    QVERIFY(!none.siteButton()->isEnabled());
    none.show();
    // The picture is taken once the window is exposed, so that it is laid out and painted.
    QVERIFY(QTest::qWaitForWindowExposed(&none));
    savePicture(none, "retrieveMarked.png");
  }

  void theFolderIsRememberedWithADefault() {
    // The default shows only while nothing is stored, so no test declared before this one may
    // remember a folder.
    QCOMPARE(foliot::gui::lastRetrieveFolder(), QDir::homePath() + "/Downloads/FOLIOT");
    foliot::gui::rememberRetrieveFolder("/srv/mirror");
    QCOMPARE(foliot::gui::lastRetrieveFolder(), QString("/srv/mirror"));
    // Reading the file as well proves that the folder reached the disk, where the next run finds
    // it.
    const std::string stored = foliot::test::readFile(settings_.filePath("foliot/foliot.conf").toStdString());
    QVERIFY2(stored.find("retrieveFolder=/srv/mirror") != std::string::npos, stored.c_str());
  }

  void theProgressWindowShowsTheFetchAndAbortStopsIt() {
    FrmFetching w("Retrieving");
    QCOMPARE(w.windowTitle(), QString("Foliot...Retrieving"));
    QSignalSpy aborts(&w, &FrmFetching::abortPressed);
    foliot::FetchProgress progress;
    progress.done = 3;
    progress.total = 40;
    progress.failed = 1;
    // Units count in 1024s: 1572864 is 1.5 x 1024 x 1024, shown as 1.50 MB, and 524288 is 512 x
    // 1024, shown as 512 KB/s.
    progress.bytes = 1572864;
    progress.bytesPerSecond = 524288;
    progress.current = {"SETUP.EXE", "PKZ204G.EXE"};
    // Reporting progress also brings the window up; no show() is needed before it.
    w.showProgress(progress);
    QVERIFY(w.isVisible());
    QCOMPARE(shown(w, "txtDone"), QString("3 of 40"));
    QCOMPARE(shown(w, "txtBytes"), QString("1.50 MB"));
    QCOMPARE(shown(w, "txtRate"), QString("512 KB/s"));
    QCOMPARE(shown(w, "txtFailed"), QString("1"));
    QCOMPARE(w.findChild<QLineEdit*>("txtStatus")->text(), QString(" SETUP.EXE, PKZ204G.EXE"));
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    savePicture(w, "frmFetching.png");
    QVERIFY(!w.aborted());
    w.findChild<QPushButton*>("cmdAbort")->click();
    QVERIFY(w.aborted());
    QCOMPARE(aborts.count(), 1);
    QCOMPARE(w.findChild<QLineEdit*>("txtStatus")->text(), QString(" Aborting; the partial files are kept."));
    // A close is an abort too, and one abort is enough.
    w.close();
    QCOMPARE(aborts.count(), 1);
    // The close is refused: the window stays up with its aborting message.
    QVERIFY(w.isVisible());
  }

  void aClosedProgressWindowAbortsTheFetch() {
    FrmFetching w("Retrieving");
    w.show();
    // Here Abort was never pressed and no progress was reported, so the close alone has to set the
    // flag.
    w.close();
    QVERIFY(w.aborted());
  }

  // Through the File menu: a file whose mirror is no ftp/http/https address is refused and
  // keeps its mark, the others are summed up; nothing marked is said and asks nothing.
  void aRetrievalSaysWhatCouldNotBeFetched() {
    foliot::test::MainWindowFixture f;
    SQLite::Database& db = f.ws().catalogue->db();
    // Every site gets an address of a kind that is not fetched, and the two files with the lowest
    // ids are marked, so no network is needed and both must fail.
    db.exec(
        "UPDATE site SET mirror = 'file:///etc/'; UPDATE file SET retrieve = -1 WHERE file IN "
        "(SELECT file FROM file ORDER BY file LIMIT 2)");
    QTemporaryDir downloads;
    foliot::ScriptedFetchQuestions questions({true, false, downloads.path().toStdString()}, std::nullopt);
    foliot::gui::MainSession session(f.ws(), f.messages, f.launcher);
    // The scripted questions are in place before the action runs; they answer go, every marked
    // file, and the temporary folder.
    session.setFetch(&questions, {});
    QVERIFY(session.open());
    session.mainWindow()->activateFirstTime();
    QSignalSpy retrieved(&session, &foliot::gui::MainSession::retrieved);
    // Read before the retrieval, which replaces the remembered folder with the one answered.
    const std::string offered = foliot::gui::lastRetrieveFolder().toStdString();
    session.mainWindow()->findChild<QAction*>("RetrieveMarked")->trigger();
    QTRY_COMPARE(retrieved.count(), 1);
    QCOMPARE(questions.asked().size(), std::size_t{1});
    QCOMPARE(questions.asked()[0].allMarked, std::int64_t{2});
    QCOMPARE(questions.asked()[0].folder, offered);
    QCOMPARE(f.messages.shown().size(), std::size_t{1});
    const std::string summary = f.messages.shown()[0].text;
    QVERIFY2(summary.starts_with("2 of 2 files could not be fetched:\n"), summary.c_str());
    QVERIFY2(summary.find("only ftp://, http:// and https:// addresses are fetched") != std::string::npos,
             summary.c_str());
    // A failed file keeps its mark, so it is offered again next time, and the next check sees that
    // it gets no fetch date.
    QCOMPARE(foliot::test::queryInt(db, "SELECT count(*) FROM file WHERE retrieve = -1"), std::int64_t{2});
    QCOMPARE(foliot::test::queryInt(db, "SELECT count(*) FROM file WHERE retrieved IS NOT NULL"), std::int64_t{0});
    // The main window must accept input again once the retrieval is over, even when every file
    // failed.
    QVERIFY(session.mainWindow()->isEnabled());
    QCOMPARE(foliot::gui::lastRetrieveFolder(), downloads.path());

    // With no marks left the signal still comes, so waiting for a second one works, while the
    // count of questions stays at 1.
    db.exec("UPDATE file SET retrieve = 0");
    session.mainWindow()->findChild<QAction*>("RetrieveMarked")->trigger();
    QTRY_COMPARE(retrieved.count(), 2);
    QCOMPARE(questions.asked().size(), std::size_t{1});
    QCOMPARE(f.messages.shown().size(), std::size_t{2});
    QVERIFY(f.messages.shown()[1].text.starts_with("No file is marked for retrieval."));
  }

  // The Site page's Mirror: field is the site's mirror column; the File page shows the day a
  // file was fetched.
  void theSiteAndFilePagesShowTheMirrorAndTheFetchDate() {
    foliot::test::MainWindowFixture f;
    SQLite::Database& db = f.ws().catalogue->db();
    db.exec("UPDATE file SET retrieved = '2026-12-24 11:30'");
    // The update went straight to the database, so rows the data sources hold from before it are
    // dropped; otherwise the page could show no date.
    f.ws().data.forEach([](foliot::DataSource& source) { source.dropCachedRows(); });
    QVERIFY(f.openMainWindow());
    auto* retrieved = f.main->findChild<QLineEdit*>("txtRetrieved");
    QVERIFY(retrieved);
    QCOMPARE(retrieved->text(), QString("2026-12-24 11:30"));
    f.main->tabs()->setCurrentIndex(foliot::kSiteTab);
    auto* mirror = f.main->findChild<QLineEdit*>("txtMirror");
    QVERIFY(mirror);
    QVERIFY(mirror->text().isEmpty());
    savePicture(*f.main, "frmMain-Site-mirror.png");
    f.main->activateWindow();
    // A field gets the keyboard focus only in an active window, so both are waited for before
    // typing.
    QTRY_VERIFY(f.main->isActiveWindow());
    mirror->setFocus();
    QTRY_VERIFY(mirror->hasFocus());
    QTest::keyClicks(mirror, "https://mirror.example.org/cica/");
    // Moving the focus away is what saves the field; the typed address is then looked for in the
    // row of the current site.
    f.main->findChild<QWidget*>("tabmain")->setFocus();
    QTRY_COMPARE(foliot::test::queryText(
                     db, "SELECT mirror FROM site WHERE site = " + std::to_string(f.ws().navigation.currentSite)),
                 std::string("https://mirror.example.org/cica/"));
  }
};

// The macro supplies main() with a QApplication, which the widgets above need, and runs the
// private slots as tests.
QTEST_MAIN(FetchWindowsTest)
#include "FetchWindowsTest.moc"
