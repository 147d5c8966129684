// foliot [INDEX FILE]: imports the file into the catalogue beside the executable.

#include "core/Workspace.h"
#include "core/ports/ScriptedListingQuestion.h"
#include "core/ports/ScriptedMessages.h"
#include "core/startup/ProgramLocation.h"
#include "core/startup/Startup.h"
#include "gui/EndOfRun.h"
#include "gui/FrmDir.h"
#include "gui/FrmFiles.h"
#include "gui/FrmMain.h"
#include "gui/FrmSite.h"
#include "gui/FrmWorking.h"
#include "gui/ListingImportDialog.h"
#include "gui/MainSession.h"
#include "gui/QtEditorLauncher.h"
#include "gui/QtMessages.h"

#include "FoliotApplication.h"
#include "TerminationWatcher.h"
#include "core/import/ImportTexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTextStream>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// FOLIOT_MESSAGE_LOG names a file that receives every message instead of a message box, and
// FOLIOT_ANSWERS ("yes,no,...") answers the questions: how the program is driven unattended.
std::unique_ptr<foliot::Messages> makeMessages() {
  if (const char* log = std::getenv("FOLIOT_MESSAGE_LOG"); log && *log) {
    const char* answers = std::getenv("FOLIOT_ANSWERS");
    return std::make_unique<foliot::ScriptedMessages>(foliot::ScriptedMessages::parseAnswers(answers ? answers : ""),
                                                      log);
  }
  return std::make_unique<foliot::gui::QtMessages>();
}

// Unattended runs (FOLIOT_MESSAGE_LOG set) answer the import dialog from FOLIOT_LISTING_ANSWERS.
std::unique_ptr<foliot::ListingQuestion> makeListingQuestion() {
  if (const char* log = std::getenv("FOLIOT_MESSAGE_LOG"); log && *log) {
    const char* answers = std::getenv("FOLIOT_LISTING_ANSWERS");
    return std::make_unique<foliot::ScriptedListingQuestion>(
        foliot::ScriptedListingQuestion::parseAnswers(answers ? answers : ""));
  }
  return std::make_unique<foliot::gui::QtListingQuestion>();
}

// FOLIOT_WINDOW_LOG names a file that receives each window's name, visibility and caption once
// the main window has opened its list windows: how an unattended run sees what a user would.
void logWindows(const foliot::gui::FrmMain& main) {
  const QString path = qEnvironmentVariable("FOLIOT_WINDOW_LOG");
  if (path.isEmpty()) return;
  QFile file(path + ".partial");
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  QTextStream out(&file);
  for (const QWidget* w : {static_cast<const QWidget*>(&main), static_cast<const QWidget*>(main.dirWindow()),
                           static_cast<const QWidget*>(main.filesWindow()), static_cast<const QWidget*>(main.siteWindow())}) {
    out << w->objectName() << '\t' << (w->isVisible() ? "visible" : "hidden") << '\t' << w->windowTitle() << '\n';
  }
  file.close();
  QFile::remove(path);
  file.rename(path);
}

// FOLIOT_CLICK names buttons or menu items (object names, separated by commas) that an unattended
// run presses one after the other once the main window has opened its list windows.
void clickNamed(const foliot::gui::FrmMain& main) {
  const QStringList names = qEnvironmentVariable("FOLIOT_CLICK").split(',', Qt::SkipEmptyParts);
  const std::vector<const QWidget*> windows{&main, main.dirWindow(), main.filesWindow(), main.siteWindow()};
  for (const QString& name : names) {
    QTimer::singleShot(0, &main, [windows, name] {
      for (const QWidget* w : windows) {
        if (auto* button = w->findChild<QAbstractButton*>(name)) return button->click();
        if (auto* action = w->findChild<QAction*>(name)) return action->trigger();
      }
    });
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  // Past a file-size limit a write must fail (EFBIG, an I/O error to SQLite), not end the program.
  std::signal(SIGXFSZ, SIG_IGN);
  // The command line is one text, taken before Qt looks at the arguments.
  const std::string commandLine = foliot::joinCommandLine(argc, argv);
  int qtArgc = 1;
  FoliotApplication app(qtArgc, argv);
  QApplication::setApplicationName("FOLIOT");

  foliot::Workspace workspace;
  // A SIGTERM or SIGHUP ends the run as its user would, from the start-up on; see MainSession::end.
  foliot::gui::MainSession* running = nullptr;
  TerminationWatcher termination([&] {
    if (running) return running->end();
    workspace.startup.endSoon();
    foliot::gui::endModalDialogs();
  });
  foliot::gui::FrmWorking working(workspace.startup);
  auto messages = makeMessages();
  app.onFailure([&](const std::string& reason) {
    messages->show({"The catalogue could not be read or written; what you just did may not be saved." +
                        std::string(foliot::texts::kLineBreak) + reason,
                    {}, foliot::MessageStyle::Exclamation});
  });
  foliot::gui::QtEditorLauncher editor;
  auto listings = makeListingQuestion();
  foliot::StartupPorts ports{*messages, working, editor, listings.get()};

  const foliot::StartupNext next = runStartup(workspace, foliot::currentExecutablePath(), commandLine, ports);
  if (next == foliot::StartupNext::EndProgram || workspace.startup.ending) {
    working.unload();
    return EXIT_SUCCESS;
  }
  // The main window runs the program from here; its user's close ends the run. A compaction
  // closes and reopens it, so no window stays open meanwhile and the program must not end then.
  QApplication::setQuitOnLastWindowClosed(false);
  foliot::gui::MainSession session(workspace, *messages, editor);
  session.setListingQuestion(listings.get());
  const auto watchWindows = [&] {
    QObject::connect(session.mainWindow(), &foliot::gui::FrmMain::firstActivated, session.mainWindow(), [&] {
      logWindows(*session.mainWindow());
      clickNamed(*session.mainWindow());
    });
  };
  QObject::connect(&session, &foliot::gui::MainSession::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  QObject::connect(&session, &foliot::gui::MainSession::reopened, &app, watchWindows);
  running = &session;
  const bool opened = session.open();
  working.unload();
  if (!opened) return EXIT_SUCCESS;
  watchWindows();
  return QApplication::exec();
}
