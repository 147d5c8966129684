// foliot [INDEX FILE]: imports the file into the catalogue beside the executable.

#include "core/Workspace.h"
#include "core/files/AtomicFile.h"
#include "core/ports/ScriptedListingQuestion.h"
#include "core/ports/ScriptedMessages.h"
#include "core/startup/ProgramLocation.h"
#include "core/startup/Startup.h"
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

#include <QApplication>
#include <QTextStream>

#include <csignal>
#include <cstdlib>
#include <memory>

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
  QString text;
  QTextStream out(&text);
  for (const QWidget* w : {static_cast<const QWidget*>(&main), static_cast<const QWidget*>(main.dirWindow()),
                           static_cast<const QWidget*>(main.filesWindow()), static_cast<const QWidget*>(main.siteWindow())}) {
    out << w->objectName() << '\t' << (w->isVisible() ? "visible" : "hidden") << '\t' << w->windowTitle() << '\n';
  }
  out.flush();
  // A reader that waits for the file never sees half of it.
  const std::string bytes = text.toStdString();
  foliot::writeFileAtomically(path.toStdString(), [&](std::ostream& file) { file << bytes; });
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
  if (next == foliot::StartupNext::EndProgram) {
    working.unload();
    return EXIT_SUCCESS;
  }
  // The main window runs the program from here; its user's close ends the run. A compaction
  // closes and reopens it, so no window stays open meanwhile and the program must not end then.
  QApplication::setQuitOnLastWindowClosed(false);
  foliot::gui::MainSession session(workspace, *messages, editor);
  session.setListingQuestion(listings.get());
  const auto watchWindows = [&] {
    QObject::connect(session.mainWindow(), &foliot::gui::FrmMain::firstActivated, session.mainWindow(),
                     [&] { logWindows(*session.mainWindow()); });
  };
  QObject::connect(&session, &foliot::gui::MainSession::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  QObject::connect(&session, &foliot::gui::MainSession::reopened, &app, watchWindows);
  TerminationWatcher termination([&] {
    if (session.mainWindow()) session.mainWindow()->close();
  });
  const bool opened = session.open();
  working.unload();
  if (!opened) return EXIT_SUCCESS;
  watchWindows();
  return QApplication::exec();
}
