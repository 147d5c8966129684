// The progress window, offscreen: what the user sees and what the buttons do, alone and
// during a real import into a real catalogue.

#include "core/Workspace.h"
#include "core/ports/ScriptedMessages.h"
#include "core/startup/Startup.h"
#include "gui/FrmWorking.h"
#include "gui/Twips.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>

using foliot::gui::FrmWorking;
using foliot::gui::toPixels;

// Tests the progress window first alone, with setters called and buttons clicked by hand, then as
// the progress port of a real runStartup. The window works on the StartupValues it is given: its
// buttons write the abort and show-main flags there, and the import reads the same object.
// runStartup blocks its caller, so the import tests arrange their timer or signal handler
// beforehand and rely on the import yielding to the event loop. Labels are read after flush().
class FrmWorkingTest : public QObject {
  Q_OBJECT

 private:
  static QString counterText(FrmWorking& w, const char* name) { return w.findChild<QLabel*>(name)->text(); }
  static QPushButton* button(FrmWorking& w, const char* name) { return w.findChild<QPushButton*>(name); }

  // Writes an index of n file lines; returns its path.
  static std::string writeIndex(const foliot::test::TempDir& dir, int n) {
    // The path in the header has three parts, pub, win3 and util, which is why an import of this
    // index counts three directories and one site.
    std::string text =
        "**  Index of Utilities in ~ftp/pub/win3/util at ftp.cica.example [192.0.2.10]  **\n"
        "**  Last Updated: 09/15/94  **\n\n";
    // The names run from FILE0.ZIP to FILE(n-1).ZIP with no repeats, so into an empty catalogue
    // every line is an addition and none an update.
    for (int i = 0; i < n; ++i) text += "FILE" + std::to_string(i) + ".ZIP   940915 A useful utility\n";
    foliot::test::writeFile(dir.file("index.txt"), text);
    return dir.file("index.txt");
  }

 private slots:
  void controlsHaveTheirCaptions() {
    // Declared before the window, here and below, so that it is destroyed after the window that
    // uses it.
    foliot::StartupValues values;
    FrmWorking w(values);
    QCOMPARE(w.windowTitle(), QString("Foliot...Working"));
    QCOMPARE(w.findChild<QLabel*>("Panel3D2")->text(), QString("Sites Added:"));
    QCOMPARE(w.findChild<QLabel*>("Panel3D4")->text(), QString("Directories Added:"));
    QCOMPARE(w.findChild<QLabel*>("Panel3D3")->text(), QString("Files Added:"));
    QCOMPARE(w.findChild<QLabel*>("Panel3D1")->text(), QString("Files Updated:"));
    for (const char* counter : {"txtSites", "txtdirs", "txtfiles", "txtfilesupdated"})
      QCOMPARE(counterText(w, counter), QString("0"));
    QCOMPARE(button(w, "cmdAbort")->text(), QString("Abort"));
    // Constructing the window does not show it; that is left to whoever reports progress.
    QVERIFY(!w.isVisible());
  }

  void countersAndStatusShowWhatTheImportReported() {
    foliot::StartupValues values;
    FrmWorking w(values);
    w.setCounter(foliot::ImportCounter::FilesAdded, 41);
    // Counters take the new total, not a step: after 41 and 42 the label must read 42, not 83.
    w.setCounter(foliot::ImportCounter::FilesAdded, 42);
    w.setCounter(foliot::ImportCounter::DirectoriesAdded, 3);
    w.setStatus(" File...SETUP.EXE");
    w.flush();
    QCOMPARE(counterText(w, "txtfiles"), QString("42"));
    QCOMPARE(counterText(w, "txtdirs"), QString("3"));
    QCOMPARE(counterText(w, "txtSites"), QString("0"));
    QCOMPARE(w.findChild<QLineEdit*>("txtStatus")->text(), QString(" File...SETUP.EXE"));
  }

  void abortSetsTheFlagOnceForAll() {
    foliot::StartupValues values;
    FrmWorking w(values);
    QTest::mouseClick(button(w, "cmdAbort"), Qt::LeftButton);
    QCOMPARE(values.flags.abort, 1);
    // A second press neither takes the abort back nor counts up to 2.
    QTest::mouseClick(button(w, "cmdAbort"), Qt::LeftButton);
    QCOMPARE(values.flags.abort, 1);
  }

  void toggleCaptionNamesWhatHappensAfterTheImport() {
    for (int stored : {-1, 0}) {
      foliot::StartupValues values;
      values.showMainFlag = stored;
      FrmWorking w(values);
      // The caption follows the flag only once the window is told that it has been read, so this
      // comes after the assignment.
      w.showMainFlagRead();
      QPushButton* toggle = button(w, "cmdshowmain");
      // The caption states the present choice, not what a click would do. From -1 it reads "Show
      // Main After Load"; one click gives 0 and "Close After Load", the next returns to -1.
      const QString initial = stored ? "Show Main After Load" : "Close After Load";
      QCOMPARE(toggle->text(), initial);
      QTest::mouseClick(toggle, Qt::LeftButton);
      QCOMPARE(values.showMainFlag, stored ? 0 : -1);
      QCOMPARE(toggle->text(), QString(stored ? "Close After Load" : "Show Main After Load"));
      QTest::mouseClick(toggle, Qt::LeftButton);
      QCOMPARE(values.showMainFlag, stored);
      QCOMPARE(toggle->text(), initial);
    }
  }

  void controlsFollowTheWindowSize() {
    foliot::StartupValues values;
    FrmWorking w(values);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.resize(toPixels(6000, &w), toPixels(5000, &w));
    QTRY_COMPARE(w.width(), toPixels(6000, &w));
    // The layout is reckoned from the outer size, frame included, while resize() sets the inner
    // one, so the frame is measured instead of assuming 6000.
    const int outerWidth = w.frameGeometry().width(), outerHeight = w.frameGeometry().height();
    const auto twips = [&](int pixels) { return foliot::gui::toTwips(pixels, &w); };
    // Each width is the outer width less a fixed margin: an outer 6000 twips would give a panel of
    // 5900, counters of 3650 and buttons of 5530.
    QCOMPARE(w.findChild<QFrame*>("pnlWorking")->width(), toPixels(twips(outerWidth) - 100, &w));
    QCOMPARE(w.findChild<QFrame*>("pnlWorking")->height(), toPixels(twips(outerHeight) - 410, &w));
    QCOMPARE(w.findChild<QLabel*>("txtfiles")->width(), toPixels(twips(outerWidth) - 2350, &w));
    QCOMPARE(w.findChild<QFrame*>("pnlstatus")->width(), toPixels(twips(outerWidth) - 350, &w));
    QCOMPARE(button(w, "cmdAbort")->width(), toPixels(twips(outerWidth) - 470, &w));
    QCOMPARE(button(w, "cmdshowmain")->width(), toPixels(twips(outerWidth) - 470, &w));
    // The label panels and every left edge stay where they were designed.
    QCOMPARE(w.findChild<QLabel*>("Panel3D3")->width(), toPixels(1875, &w));
    QCOMPARE(w.findChild<QLabel*>("txtfiles")->x(), toPixels(2100, &w));

    const int panelWidth = w.findChild<QFrame*>("pnlWorking")->width();
    w.setWindowState(Qt::WindowMinimized);
    // A minimised window gets a new size without laying out its controls again; the events are
    // processed first so that a late layout would show.
    w.resize(toPixels(4000, &w), toPixels(4000, &w));
    QCoreApplication::processEvents();
    QCOMPARE(w.findChild<QFrame*>("pnlWorking")->width(), panelWidth);
  }

  // A long step that follows at once (an upgrade's first index) leaves no moment to paint: the
  // window is on the screen, showing its status, when showWindow returns.
  void shownWindowIsOnTheScreenAtOnce() {
    foliot::StartupValues values;
    FrmWorking w(values);
    w.setStatus(" Sorting the file lists... 0 of 7");
    w.showWindow();
    // Checked with no event processing in between, as a caller that goes straight into long work
    // would find it. The handle is null until the native window exists, so it is tested first.
    QVERIFY(w.windowHandle() && w.windowHandle()->isExposed());
    QCOMPARE(w.findChild<QLineEdit*>("txtStatus")->text(), QString(" Sorting the file lists... 0 of 7"));
  }

  void usersCloseOnlyHidesTheWindow() {
    foliot::StartupValues values;
    FrmWorking w(values);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCloseEvent close;
    QCoreApplication::sendEvent(&w, &close);  // as from the window's control menu
    // The window refuses the close and hides itself instead, so it is still there for the import
    // to report to.
    QVERIFY(!close.isAccepted());
    QVERIFY(!w.isVisible());
    // Hiding is not aborting: the import would carry on unseen.
    QCOMPARE(values.flags.abort, 0);
  }

  // The whole start-up with this window: hidden until the header, counting, then a picture.
  void importShowsTheWindowFromTheHeaderOnAndCounts() {
    foliot::test::TempDir dir;
    foliot::test::makeCatalogue(dir.file("FOLIOT.mdb"));
    // Enough lines for the import to last through several ticks of the 30 ms timer.
    const std::string index = writeIndex(dir, 20000);
    foliot::Workspace workspace;
    // Shares the workspace's start-up values, so a button pressed here reaches the running import.
    FrmWorking w(workspace.startup);
    foliot::ScriptedMessages messages;
    foliot::test::RecordingLauncher launcher;
    foliot::StartupPorts ports{messages, w, launcher};

    bool visibleWhileRunning = false;
    QImage picture;
    QTimer grabber;
    grabber.setInterval(30);
    QObject::connect(&grabber, &QTimer::timeout, [&] {
      // Keeps the first picture that shows a count above 0; later ticks find the picture taken and
      // do nothing.
      if (w.isVisible() && w.findChild<QLabel*>("txtfiles")->text() != "0" && picture.isNull()) {
        visibleWhileRunning = true;
        picture = w.grab().toImage();
      }
    });
    grabber.start();
    QVERIFY(!w.isVisible());
    // The timer can fire during this call only when the import lets events through, so a picture
    // taken proves that the window stays alive.
    QCOMPARE(foliot::runStartup(workspace, dir.file("foliot"), index, ports), foliot::StartupNext::ShowMainWindow);
    grabber.stop();
    w.flush();
    QVERIFY(visibleWhileRunning);
    QCOMPARE(counterText(w, "txtSites"), QString("1"));
    QCOMPARE(counterText(w, "txtdirs"), QString("3"));
    QCOMPARE(counterText(w, "txtfiles"), QString("20000"));
    QCOMPARE(counterText(w, "txtfilesupdated"), QString("0"));
    QCOMPARE(w.findChild<QLineEdit*>("txtStatus")->text(), QString(" File...FILE19999.ZIP"));
    // The environment variable wins over the directory compiled in.
    const QString pictures = qEnvironmentVariable("FOLIOT_SCREENSHOTS_DIR", FOLIOT_SCREENSHOTS);
    // Saving does not create directories, so the path is made first.
    QDir().mkpath(pictures);
    QVERIFY(picture.save(pictures + "/frmWorking-importing.png"));
    w.unload();
    QVERIFY(!w.isVisible());
  }

  void abortPressedDuringTheImportKeepsNothing() {
    foliot::test::TempDir dir;
    foliot::test::makeCatalogue(dir.file("FOLIOT.mdb"));
    // Ten times the other import, so that plenty is left to do when the click arrives.
    const std::string index = writeIndex(dir, 200000);
    foliot::Workspace workspace;
    FrmWorking w(workspace.startup);
    foliot::ScriptedMessages messages;
    foliot::test::RecordingLauncher launcher;
    foliot::StartupPorts ports{messages, w, launcher};
    // Abort is pressed once the import is reading the files, at its next yield to the window system.
    bool pressed = false;
    QObject::connect(w.findChild<QLineEdit*>("txtStatus"), &QLineEdit::textChanged, &w, [&](const QString& text) {
      // The status changes for file after file; only the first such text schedules the click.
      if (pressed || !text.startsWith(" File...")) return;
      pressed = true;
      // Clicking right here would press the button inside the import's own status call. The zero
      // timer puts it off to the next turn of the event loop.
      QTimer::singleShot(0, &w, [&] { QTest::mouseClick(w.findChild<QPushButton*>("cmdAbort"), Qt::LeftButton); });
    });
    // An aborted import still leads on to the main window, with the catalogue open.
    QCOMPARE(foliot::runStartup(workspace, dir.file("foliot"), index, ports), foliot::StartupNext::ShowMainWindow);
    QVERIFY(pressed);
    QCOMPARE(workspace.startup.flags.abort, 1);
    QVERIFY(workspace.catalogue);
    QCOMPARE(foliot::test::queryInt(workspace.catalogue->db(), "SELECT count(*) FROM file"), std::int64_t{0});
    // The site is named in the header, ahead of all files, yet it is gone too: the abort undoes
    // the whole import, not just the file being read.
    QCOMPARE(foliot::test::queryInt(workspace.catalogue->db(), "SELECT count(*) FROM site"), std::int64_t{0});
  }
};

QTEST_MAIN(FrmWorkingTest)
#include "FrmWorkingTest.moc"
