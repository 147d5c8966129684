// The "&File" menu's dialogs, answered through the file dialog seam: "&Import Index..." with
// several files, its filter and the folder it starts in; Abort in a list of files; the folder
// import and both exports.

#include "core/import/ImportTexts.h"
#include "core/listings/FolderWalk.h"
#include "gui/FileDialog.h"
#include "gui/FrmFiles.h"
#include "gui/FrmWorking.h"
#include "gui/IndexFileChooser.h"
#include "gui/MainSession.h"
#include "gui/QtImportChooser.h"
#include "tests/gui/MainWindowFixture.h"

#include <QAction>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using foliot::gui::FileDialog;

class FileMenuTest : public QObject {
  Q_OBJECT

  QTemporaryDir settings_;

  static QString copyFixture(const QTemporaryDir& dir, const char* name) {
    const QString target = dir.filePath(name);
    QFile::remove(target);
    if (!QFile::copy(QString::fromStdString(foliot::test::fixture(name)), target)) qFatal("cannot copy %s", name);
    return target;
  }
  static std::int64_t count(foliot::test::MainWindowFixture& f, const std::string& sql) {
    return foliot::test::queryInt(f.ws().catalogue->db(), sql);
  }
  static void trigger(foliot::gui::MainSession& session, const char* action) {
    session.mainWindow()->findChild<QAction*>(action)->trigger();
  }

 private slots:
  void initTestCase() {
    // The folder the import dialog remembers goes to a settings file of this test's own.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
  }

  // Three files chosen at once: each its own import, one after another, and only the listing
  // loaded before asks; its No keeps the other two. The next dialog starts where they were.
  void importIndexTakesSeveralFilesEachItsOwnImport() {
    foliot::test::MainWindowFixture f({"example-index.txt"});
    foliot::gui::MainSession session(f.ws(), f.messages, f.launcher);
    QVERIFY(session.open());
    session.mainWindow()->activateFirstTime();
    QTemporaryDir downloads;
    const QStringList chosen{copyFixture(downloads, "two-level-tree.txt"), copyFixture(downloads, "example-index.txt"),
                             copyFixture(downloads, "tree-a-b-c.txt")};
    f.messages = foliot::ScriptedMessages({false});
    QSignalSpy imported(&session, &foliot::gui::MainSession::imported);

    FileDialog::setNextFileNames(chosen);
    trigger(session, "ImportIndex");
    QTRY_COMPARE(imported.count(), 1);
    const auto request = FileDialog::takeLastRequest();
    QVERIFY(request.has_value());
    QCOMPARE(request->caption, QString("Import Index"));
    const QStringList filters = request->filter.split(";;");
    QCOMPARE(filters.size(), 2);
    QVERIFY(filters[0].startsWith("Index files ("));
    QCOMPARE(filters[1], QString("All files (*)"));

    QCOMPARE(f.messages.shown().size(), std::size_t{1});
    QCOMPARE(f.messages.shown()[0].text, std::string(foliot::texts::kAlreadyLoaded));
    QCOMPARE(count(f, "SELECT count(*) FROM site"), std::int64_t{3});
    QCOMPARE(count(f, "SELECT count(*) FROM file f JOIN site s ON s.site = f.site WHERE s.ipname = 'ftp.cica.example'"),
             std::int64_t{6});
    QCOMPARE(count(f, "SELECT count(*) FROM file f JOIN site s ON s.site = f.site WHERE s.ipname = 'tree.example'"),
             std::int64_t{5});
    QCOMPARE(count(f, "SELECT count(*) FROM file WHERE updated = -1"), std::int64_t{0});
    // The windows show the last one imported.
    QCOMPARE(session.mainWindow()->filesWindow()->windowTitle(), QString("Files in: Deep files"));
    QVERIFY(session.mainWindow()->isEnabled());

    // The next dialog starts there, cancelled it does nothing; the folder is on the disk for
    // the next run.
    FileDialog::setNextFileName({});
    trigger(session, "ImportIndex");
    QCOMPARE(FileDialog::takeLastRequest()->folder, downloads.path());
    QCoreApplication::processEvents();
    QCOMPARE(imported.count(), 1);
    const std::string stored = foliot::test::readFile(settings_.filePath("foliot/foliot.conf").toStdString());
    QVERIFY2(stored.find("lastIndexFolder=" + downloads.path().toStdString()) != std::string::npos, stored.c_str());
  }

  // Each name a listing goes by passes the dialog's first filter, letter case as it stands
  // (the dialog matches it exactly on this system); other files need "All files".
  void indexFilterOffersTheNamesListingsGoBy() {
    const QString filter = foliot::gui::indexFileFilters().split(";;").front();
    const QString inside = filter.mid(filter.indexOf('(') + 1).chopped(1);
    QList<QRegularExpression> patterns;
    for (const QString& pattern : inside.split(' ', Qt::SkipEmptyParts)) {
      patterns << QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern));
    }
    const auto passes = [&](const QString& name) {
      return std::any_of(patterns.begin(), patterns.end(),
                         [&](const QRegularExpression& p) { return p.match(name).hasMatch(); });
    };
    QStringList names{"example-index.txt", "SIMIBM.IDX",  "simtel.idx", "ls-lR",       "ls-lR.txt", "index.html",
                      "INDEX.HTM",         "uploads.lst", "FILES.LST",  "00index.txt", "files.bbs"};
    for (const char* name : foliot::kListingNames) names << QString::fromLatin1(name);
    for (const QString& name : names) QVERIFY2(passes(name), qPrintable(name));
    for (const QString& name : {QString("SETUP.EXE"), QString("archive.zip"), QString("photo.jpg")}) {
      QVERIFY2(!passes(name), qPrintable(name));
    }
  }

  // Abort in the first of two files chosen ends both, and keeps nothing; a file asked for
  // meanwhile (a drop, another start) waits its turn and is imported after.
  void abortEndsTheRestOfItsFilesAndWhatArrivedMeanwhileFollows() {
    foliot::test::MainWindowFixture f({"example-index.txt"});
    foliot::gui::MainSession session(f.ws(), f.messages, f.launcher);
    QVERIFY(session.open());
    session.mainWindow()->activateFirstTime();
    QTemporaryDir downloads;
    QString big = downloads.filePath("big.txt");
    std::string text =
        "**  Index of Utilities in ~ftp/pub/big at big.example [192.0.2.40]  **\n"
        "**  Last Updated: 09/15/94  **\n\n";
    for (int i = 0; i < 200000; ++i) text += "FILE" + std::to_string(i) + ".ZIP   940915 A useful utility\n";
    foliot::test::writeFile(big.toStdString(), text);
    const QString after = copyFixture(downloads, "two-level-tree.txt");
    const QString meanwhile = copyFixture(downloads, "tree-a-b-c.txt");

    // Once the progress window shows, the other file arrives and Abort is pressed.
    bool pressed = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
      foliot::gui::FrmWorking* working = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "frmWorking" && w->isVisible()) working = qobject_cast<foliot::gui::FrmWorking*>(w);
      }
      if (!working || pressed) return;
      pressed = true;
      session.importFile(meanwhile);
      QTest::mouseClick(working->findChild<QPushButton*>("cmdAbort"), Qt::LeftButton);
    });
    watch.start(0);
    QSignalSpy imported(&session, &foliot::gui::MainSession::imported);
    FileDialog::setNextFileNames({big, after});
    trigger(session, "ImportIndex");
    QTRY_COMPARE(imported.count(), 1);
    watch.stop();
    QVERIFY(pressed);
    QCOMPARE(count(f, "SELECT count(*) FROM site WHERE ipname IN ('big.example', 'ftp.cica.example')"),
             std::int64_t{0});
    QCOMPARE(count(f, "SELECT count(*) FROM file f JOIN site s ON s.site = f.site WHERE s.ipname = 'tree.example'"),
             std::int64_t{5});
    QVERIFY(f.messages.shown().empty());
    QVERIFY(session.mainWindow()->isEnabled());
  }

  // "Import &Folder...", "&Export..." and "Export Re&trieve List..." take the seam's answer;
  // a cancelled one does nothing.
  void folderAndExportDialogsAnswerThroughTheSeam() {
    foliot::test::MainWindowFixture f({"example-index.txt"});
    foliot::gui::MainSession session(f.ws(), f.messages, f.launcher);
    QVERIFY(session.open());
    session.mainWindow()->activateFirstTime();
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("mirror/ftp.walnut.example/win3/util"));
    foliot::test::writeFile(dir.filePath("mirror/ftp.walnut.example/win3/util/00_INDEX.TXT").toStdString(),
                            "zzz.zip         930101  From the mirror\n");
    QSignalSpy imported(&session, &foliot::gui::MainSession::imported);
    FileDialog::setNextFileName(dir.filePath("mirror"));
    trigger(session, "ImportFolder");
    QTRY_COMPARE(imported.count(), 1);
    QCOMPARE(FileDialog::takeLastRequest()->caption, QString("Import Folder"));
    QCOMPARE(count(f, "SELECT count(*) FROM file WHERE name = 'zzz.zip'"), std::int64_t{1});

    f.ws().catalogue->db().exec("UPDATE file SET Retrieve = -1 WHERE name = 'zzz.zip'");
    struct Case {
      const char* action;
      const char* caption;
      const char* file;
    };
    for (const Case& c :
         {Case{"Export", "Export", "list.csv"}, Case{"ExportRetrieve", "Export Retrieve List", "retrieve.txt"}}) {
      FileDialog::setNextFileName({});
      trigger(session, c.action);
      QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
      FileDialog::setNextFileName(dir.filePath(c.file));
      trigger(session, c.action);
      QCOMPARE(FileDialog::takeLastRequest()->caption, QString(c.caption));
      QVERIFY2(QFileInfo(dir.filePath(c.file)).size() > 0, c.file);
      QVERIFY(QFile::remove(dir.filePath(c.file)));
    }
    QVERIFY(f.messages.shown().empty());
  }

  // A first start with nothing to show offers both imports of the menu in a box; a cancelled
  // dialog comes back to the box, and the box's Cancel chooses nothing.
  void firstStartOffersBothImports() {
    struct Case {
      QStringList buttons;        // clicked on the box, one per showing
      QStringList dialogAnswers;  // what the dialog that follows answers; empty: cancelled
      QString caption;            // of the last dialog; empty: none shown
      std::vector<std::string> chosen;
    };
    const Case cases[] = {
        {{"ImportIndex"}, {"/d/a.txt", "/d/b.txt"}, "Import Index", {"/d/a.txt", "/d/b.txt"}},
        {{"ImportFolder"}, {"/d/mirror"}, "Import Folder", {"/d/mirror"}},
        {{"ImportIndex", "Cancel"}, {}, "Import Index", {}},
        {{"Cancel"}, {}, "", {}},
    };
    for (const Case& c : cases) {
      QStringList buttons = c.buttons;
      QTimer clicker;  // polls, so that no click waits inside the box's own event loop
      connect(&clicker, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box->objectName() != "firstImport" || buttons.isEmpty()) return;
        if (buttons.front() != "Cancel") FileDialog::setNextFileNames(c.dialogAnswers);
        box->findChild<QPushButton*>(buttons.takeFirst())->click();
      });
      clicker.start(20);
      FileDialog::takeLastRequest();
      const std::vector<std::string> chosen = foliot::gui::QtImportChooser().choose();
      clicker.stop();
      QVERIFY(buttons.isEmpty());
      QCOMPARE(chosen, c.chosen);
      const auto request = FileDialog::takeLastRequest();
      QCOMPARE(request ? request->caption : QString(), c.caption);
    }
  }
};

QTEST_MAIN(FileMenuTest)
#include "FileMenuTest.moc"
