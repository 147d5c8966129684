// Importing an index while the main window is open: by the menu, by a drop, and how it ends.

#include "gui/FrmDir.h"
#include "gui/FrmFiles.h"
#include "gui/FrmSite.h"
#include "gui/ListingImportDialog.h"
#include "gui/MainSession.h"
#include "tests/gui/MainWindowFixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

// Runs a session with its main window open and feeds it listings by synthetic drag and drop or by
// a direct call, then checks catalogue, lists, captions and signals. Each test builds a fixture
// first and a session on top of it, then calls open; the import tests also activate the window
// before importing. Dropped imports may end after the drop returns, so the tests wait on the
// imported signal before reading results. The fixture's scripted messages and recorded launches
// show what the session asked and started.
class ImportWhileRunningTest : public QObject {
  Q_OBJECT

  static void drop(QWidget* target, const QStringList& paths) {
    // The mime data lives on the stack and the events only point to it. sendEvent delivers before
    // it returns, so the data outlives both events, but a receiver that imports later must have
    // taken the paths by then.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    // A drop follows only an accepted enter, as in a real drag. A failed check returns from this
    // helper alone, and the calling test runs on although it is marked failed.
    QVERIFY(enter.isAccepted());
    QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &dropped);
  }

 private slots:
  void droppedIndexIsImportedAndShown() {
    foliot::test::MainWindowFixture f({"example-index.txt"});
    foliot::gui::MainSession session(f.ws(), f.messages, f.launcher);
    QVERIFY(session.open());
    session.mainWindow()->activateFirstTime();
    QCOMPARE(session.mainWindow()->filesWindow()->windowTitle(), QString("Files in: Windows files"));
    QSignalSpy imported(&session, &foliot::gui::MainSession::imported);
    // Dropped on a list window, as on the main window.
    drop(session.mainWindow()->dirWindow(), {QString::fromStdString(foliot::test::fixture("two-level-tree.txt"))});
    // Waiting here runs the event loop, which lets an import that starts or ends after the drop
    // get through.
    QTRY_COMPARE(imported.count(), 1);
    QCOMPARE(f.ws().counters.sitesAdded, std::int64_t{1});
    QCOMPARE(f.ws().counters.filesAdded, std::int64_t{6});
    QCOMPARE(session.mainWindow()->filesWindow()->windowTitle(), QString("Files in: Windows utilities"));
    QCOMPARE(session.mainWindow()->dirWindow()->windowTitle(), QString("Dir: Windows utilities"));
    QCOMPARE(f.ws().data.site.currentValue("ipname"), std::optional<std::string>("ftp.cica.example"));
    // One site from the fixture's own index and one from the dropped listing.
    QCOMPARE(f.ws().data.siteList.rowCount(), std::int64_t{2});
    QCOMPARE(f.ws().data.filesList.rowCount(), std::int64_t{6});
    QVERIFY(session.mainWindow()->isEnabled());
    QVERIFY(session.mainWindow()->isVisible());

    // The same listing again, declined: nothing changes and the user stays where they were.
    const auto where = f.ws().navigation;
    // Assigned into the same object the session was given, so the session meets the new script.
    // Its record starts empty, and the single message counted below is this import's question.
    f.messages = foliot::ScriptedMessages({false});
    session.importFile(QString::fromStdString(foliot::test::fixture("two-level-tree.txt")));
    QCOMPARE(f.messages.shown().size(), std::size_t{1});
    // The snapshot was taken by value, so it still holds the position from before the import.
    QCOMPARE(f.ws().navigation.currentDirectory, where.currentDirectory);
    QCOMPARE(f.ws().counters.filesUpdated, std::int64_t{0});
    // Looks at the rows as well as the counter, since a declined import must leave no mark on the
    // files either.
    QCOMPARE(foliot::test::queryInt(f.ws().catalogue->db(), "SELECT count(*) FROM file WHERE updated = -1"),
             std::int64_t{0});

    // A file that is no index goes to the editor, and the program goes on.
    session.importFile(QString::fromStdString(foliot::test::fixture("not-an-index.txt")));
    // Neither earlier import of this test started anything, so the one launch belongs to this
    // file.
    QCOMPARE(f.launcher.starts.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(f.launcher.starts[0].file),
             QString::fromStdString(foliot::test::fixture("not-an-index.txt")));
    QVERIFY(session.mainWindow()->isVisible());
    QCOMPARE(f.ws().navigation.currentDirectory, where.currentDirectory);
  }

  // A listing without a star header is placed by the import dialog; a dropped folder of a
  // mirror is one import, placed by its host's folder without a question.
  void droppedListingAndFolderGoThroughTheDialogOrTheirFolders() {
    foliot::test::MainWindowFixture f({"example-index.txt"});
    foliot::gui::MainSession session(f.ws(), f.messages, f.launcher);
    foliot::gui::QtListingQuestion question;
    session.setListingQuestion(&question);
    QVERIFY(session.open());
    session.mainWindow()->activateFirstTime();
    QTemporaryDir dir;
    // Opening a file for writing creates no folders, hence the mkpath first. The file closes when
    // the lambda ends, so its text is on disk before the path is dropped.
    const auto write = [&](const QString& relative, const QByteArray& text) {
      const QString path = dir.filePath(relative);
      QDir().mkpath(QFileInfo(path).path());
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(text);
    };
    // Neither line names a host or a directory, so the place has to come from the answer set next.
    write("util.txt", "4acalc.zip      921213  Calculator Utility\n5in1.zip        910513  Collection\n");
    // The answer must be waiting before the drop, because nobody is there to work the dialog once
    // it is up.
    foliot::gui::ListingImportDialog::setNextAnswer(
        foliot::ListingAnswer{foliot::ListingChoice::Import, "ftp.cica.example", "/pub/win3/tools"});
    QSignalSpy imported(&session, &foliot::gui::MainSession::imported);
    drop(session.mainWindow(), {dir.filePath("util.txt")});
    QTRY_COMPARE(imported.count(), 1);
    QCOMPARE(f.ws().data.filesList.rowCount(), std::int64_t{2});
    QCOMPARE(f.ws().data.filesList.currentValue("name"), std::optional<std::string>("4acalc.zip"));
    // An empty slot shows that the import took the answer, and that none is left over for the
    // folder below.
    QVERIFY(!foliot::gui::ListingImportDialog::takeNextAnswer().has_value());

    // The host is the folder directly under the dropped one, and the rest of the path lies beneath
    // it. No answer is waiting this time.
    write("mirror/ftp.walnut.example/win3/util/00_INDEX.TXT", "zzz.zip         930101  From the mirror\n");
    drop(session.mainWindow()->filesWindow(), {dir.filePath("mirror")});
    QTRY_COMPARE(imported.count(), 2);
    QCOMPARE(f.ws().data.site.currentValue("ipname"), std::optional<std::string>("ftp.walnut.example"));
    QCOMPARE(foliot::test::queryInt(f.ws().catalogue->db(), "SELECT count(*) FROM file WHERE name = 'zzz.zip'"),
             std::int64_t{1});
    QVERIFY(session.mainWindow()->isEnabled());
  }

  // Several files dropped at once are imported one after another, each on its own; a drop
  // with anything but local files is refused whole.
  void severalDroppedFilesAreEachImported() {
    foliot::test::MainWindowFixture f({"example-index.txt"});
    foliot::gui::MainSession session(f.ws(), f.messages, f.launcher);
    QVERIFY(session.open());
    session.mainWindow()->activateFirstTime();
    QSignalSpy imported(&session, &foliot::gui::MainSession::imported);
    drop(session.mainWindow()->filesWindow(), {QString::fromStdString(foliot::test::fixture("two-level-tree.txt")),
                                               QString::fromStdString(foliot::test::fixture("tree-a-b-c.txt"))});
    // One signal covers the whole drop, not one per file.
    QTRY_COMPARE(imported.count(), 1);
    QCOMPARE(foliot::test::queryInt(f.ws().catalogue->db(), "SELECT count(*) FROM site"), std::int64_t{3});
    // Two files from the fixture's index, six from the first dropped listing and five from the
    // second make thirteen.
    QCOMPARE(foliot::test::queryInt(f.ws().catalogue->db(), "SELECT count(*) FROM file"), std::int64_t{2 + 6 + 5});
    // The windows end on the directory of the listing dropped last.
    QCOMPARE(session.mainWindow()->filesWindow()->windowTitle(), QString("Files in: Deep files"));

    // One local file beside one web address: the good path must not carry the other in with it.
    QMimeData mixed;
    mixed.setUrls({QUrl::fromLocalFile(QString::fromStdString(foliot::test::fixture("tree-a-b-d.txt"))),
                   QUrl("https://example.org/index.txt")});
    // Sent by hand because drop() insists that the enter event is accepted.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mixed, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(session.mainWindow(), &enter);
    QVERIFY(!enter.isAccepted());
  }

  // An import that arrives while the windows' own work holds the catalogue (a keyword refresh
  // yields to the window system inside its transaction) waits for it to end.
  void importWaitsForWorkInATransaction() {
    foliot::test::MainWindowFixture f({"example-index.txt"});
    foliot::gui::MainSession session(f.ws(), f.messages, f.launcher);
    QVERIFY(session.open());
    session.mainWindow()->activateFirstTime();
    QSignalSpy imported(&session, &foliot::gui::MainSession::imported);
    // An open transaction on the catalogue's own connection stands in for the windows' work.
    f.ws().catalogue->db().exec("BEGIN");
    session.importFile(QString::fromStdString(foliot::test::fixture("two-level-tree.txt")));
    QCOMPARE(imported.count(), 0);
    f.ws().catalogue->db().exec("COMMIT");
    // Nobody calls importFile again, so the waiting import has to start by itself once the event
    // loop runs after the commit.
    QTRY_COMPARE(imported.count(), 1);
    QVERIFY(f.messages.shown().empty());
    QCOMPARE(foliot::test::queryInt(f.ws().catalogue->db(), "SELECT count(*) FROM site"), std::int64_t{2});
  }

  void keyboardShortcuts() {
    foliot::test::MainWindowFixture f;
    foliot::gui::MainSession session(f.ws(), f.messages, f.launcher);
    QVERIFY(session.open());
    auto* main = session.mainWindow();
    // Compared with the standard key, so the expected shortcut follows the platform's own binding.
    QCOMPARE(main->findChild<QAction*>("Exit")->shortcut(), QKeySequence(QKeySequence::Quit));
    QCOMPARE(main->findChild<QAction*>("RefreshLists")->shortcut(), QKeySequence(Qt::Key_F5));
    // F5 reads the lists again: a file added behind the program's back shows.
    const std::string directory = std::to_string(f.ws().navigation.currentDirectory);
    // Taking the site from the directory's row keeps the new file consistent with the directory it
    // is put in.
    f.ws().catalogue->db().exec(
        "INSERT INTO file (directory, site, name) SELECT directory, site, 'LATE.ZIP' FROM directory "
        "WHERE directory = " +
        directory);
    // Read after the insert, so the old count shows that the list does not follow the catalogue
    // until it is refreshed.
    const auto before = f.ws().data.filesList.rowCount();
    main->findChild<QAction*>("RefreshLists")->trigger();
    QCOMPARE(f.ws().data.filesList.rowCount(), before + 1);
    QSignalSpy finished(&session, &foliot::gui::MainSession::finished);
    main->findChild<QAction*>("Exit")->trigger();
    // No waiting: the signal must have been sent by the time the trigger returns.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(foliot::test::queryInt(f.ws().catalogue->db(), "SELECT count(*) FROM System"), std::int64_t{2});
  }
};

QTEST_MAIN(ImportWhileRunningTest)
#include "ImportWhileRunningTest.moc"
