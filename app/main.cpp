// foliot [INDEX FILE]: imports the file into the catalogue beside the executable.

#include "core/Workspace.h"
#include "core/catalogue/KeyField.h"
#include "core/files/AtomicFile.h"
#include "core/listings/ScriptedListingQuestion.h"
#include "core/ports/ScriptedFetchQuestions.h"
#include "core/ports/ScriptedImportChooser.h"
#include "core/ports/ScriptedMessages.h"
#include "core/startup/ProgramLocation.h"
#include "core/startup/Startup.h"
#include "core/startup/StartupFailure.h"
#include "core/startup/StartupTexts.h"
#include "gui/EndOfRun.h"
#include "gui/FrmDir.h"
#include "gui/FrmFiles.h"
#include "gui/FrmMain.h"
#include "gui/FrmSite.h"
#include "gui/FrmWorking.h"
#include "gui/ListingImportDialog.h"
#include "gui/MainSession.h"
#include "gui/QtEditorLauncher.h"
#include "gui/QtImportChooser.h"
#include "gui/QtMessages.h"
#include "gui/RetrieveDialog.h"

#include "FoliotApplication.h"
#include "PaintLog.h"
#include "SingleInstance.h"
#include "TerminationWatcher.h"
#include "core/base/Basics.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QTextStream>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// FOLIOT_MESSAGE_LOG, when set, names the file of an unattended run's messages.
const char* messageLog() {
  const char* log = std::getenv("FOLIOT_MESSAGE_LOG");
  return log && *log ? log : nullptr;
}

// The text of an environment variable that scripts an unattended run's answers; empty if unset.
std::string scripted(const char* name) {
  const char* text = std::getenv(name);
  return text ? text : "";
}

// FOLIOT_MESSAGE_LOG names a file that receives every message instead of a message box, and
// FOLIOT_ANSWERS ("yes,no,...") answers the questions: how the program is driven unattended.
std::unique_ptr<foliot::Messages> makeMessages() {
  if (const char* log = messageLog()) {
    return std::make_unique<foliot::ScriptedMessages>(
        foliot::ScriptedMessages::parseAnswers(scripted("FOLIOT_ANSWERS")), log);
  }
  return std::make_unique<foliot::gui::QtMessages>();
}

// Unattended runs (FOLIOT_MESSAGE_LOG set) answer the import dialog from FOLIOT_LISTING_ANSWERS.
std::unique_ptr<foliot::ListingQuestion> makeListingQuestion() {
  if (messageLog()) {
    return std::make_unique<foliot::ScriptedListingQuestion>(
        foliot::ScriptedListingQuestion::parseAnswers(scripted("FOLIOT_LISTING_ANSWERS")));
  }
  return std::make_unique<foliot::gui::QtListingQuestion>();
}

// Unattended runs choose what a first start imports from FOLIOT_CHOSEN_FILES.
std::unique_ptr<foliot::ImportChooser> makeImportChooser() {
  if (messageLog()) {
    return std::make_unique<foliot::ScriptedImportChooser>(
        foliot::ScriptedImportChooser::parseAnswers(scripted("FOLIOT_CHOSEN_FILES")));
  }
  return std::make_unique<foliot::gui::QtImportChooser>();
}

// Unattended runs answer the fetch dialogs from FOLIOT_RETRIEVE_ANSWER ("all FOLDER",
// "site FOLDER" or "cancel") and FOLIOT_IMPORT_ADDRESS.
std::unique_ptr<foliot::FetchQuestions> makeFetchQuestions() {
  if (messageLog()) {
    const std::string address = scripted("FOLIOT_IMPORT_ADDRESS");
    return std::make_unique<foliot::ScriptedFetchQuestions>(
        foliot::ScriptedFetchQuestions::parseRetrieveAnswer(scripted("FOLIOT_RETRIEVE_ANSWER")),
        address.empty() ? std::nullopt : std::optional<std::string>(address));
  }
  return std::make_unique<foliot::gui::QtFetchQuestions>();
}

// FOLIOT_FETCH_STALL_SECONDS shortens the wait for a server that stops sending (default a minute).
foliot::FetchOptions fetchOptions() {
  foliot::FetchOptions options;
  const std::string stall = scripted("FOLIOT_FETCH_STALL_SECONDS");
  if (!stall.empty() && stall.find_first_not_of("0123456789") == std::string::npos && stall.size() < 6) {
    options.stallSeconds = std::max(1L, std::stol(stall));
  }
  return options;
}

// FOLIOT_WINDOW_LOG names a file that receives each window's name, visibility and caption once
// the main window has opened its list windows: how an unattended run sees what a user would.
void logWindows(const foliot::gui::FrmMain& main) {
  const QString path = qEnvironmentVariable("FOLIOT_WINDOW_LOG");
  if (path.isEmpty()) return;
  QString text;
  QTextStream out(&text);
  for (const QWidget* w :
       {static_cast<const QWidget*>(&main), static_cast<const QWidget*>(main.dirWindow()),
        static_cast<const QWidget*>(main.filesWindow()), static_cast<const QWidget*>(main.siteWindow())}) {
    out << w->objectName() << '\t' << (w->isVisible() ? "visible" : "hidden") << '\t' << w->windowTitle() << '\n';
  }
  out.flush();
  // A reader that waits for the file never sees half of it.
  const std::string bytes = text.toStdString();
  foliot::writeFileAtomically(path.toStdString(), [&](std::ostream& file) { file << bytes; });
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

// Everything after the application object; a failure that nothing else handled leaves it by an
// exception, which main() tells.
int run(FoliotApplication& app, SingleInstance& instance, foliot::Workspace& workspace, foliot::Messages& messages,
        const std::string& commandLine) {
  // A SIGTERM or SIGHUP ends the run as its user would, from the start-up on; see MainSession::end.
  foliot::gui::MainSession* running = nullptr;
  TerminationWatcher termination([&] {
    if (running) return running->end();
    workspace.startup.endSoon();
    foliot::gui::endModalDialogs();
  });
  foliot::gui::FrmWorking working(workspace.startup);
  app.onFailure([&](const std::exception& failure) {
    // Damage says itself what is wrong; reading and writing did not fail.
    if (dynamic_cast<const foliot::DamagedCatalogue*>(&failure)) {
      messages.show({failure.what(), {}, foliot::MessageStyle::Exclamation});
      return;
    }
    messages.show({"The catalogue could not be read or written; what you just did may not be saved." +
                       std::string(foliot::texts::kLineBreak) + failure.what(),
                   {},
                   foliot::MessageStyle::Exclamation});
  });
  foliot::gui::QtEditorLauncher editor;
  auto listings = makeListingQuestion();
  auto chooser = makeImportChooser();
  foliot::StartupPorts ports{messages, working, editor, listings.get(), chooser.get()};

  const foliot::StartupNext next = runStartup(workspace, foliot::currentExecutablePath(), commandLine, ports);
  if (next == foliot::StartupNext::EndProgram || workspace.startup.ending) {
    working.unload();
    return EXIT_SUCCESS;
  }
  // The main window runs the program from here; its user's close ends the run. A compaction
  // closes and reopens it, so no window stays open meanwhile and the program must not end then.
  QApplication::setQuitOnLastWindowClosed(false);
  foliot::gui::MainSession session(workspace, messages, editor);
  session.setListingQuestion(listings.get());
  auto fetchQuestions = makeFetchQuestions();
  session.setFetch(fetchQuestions.get(), fetchOptions());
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
  if (!opened) return session.failed() ? EXIT_FAILURE : EXIT_SUCCESS;
  watchWindows();
  instance.serve([&](const std::string& file) {
    session.comeToFront();
    if (!file.empty()) session.importPaths({file});
  });
  const int code = QApplication::exec();
  // The main window that did not open again after a compaction has said why.
  return session.failed() ? EXIT_FAILURE : code;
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
  PaintLog::installIfAsked();
  // A FOLIOT already running on this catalogue takes the file, and this start ends.
  SingleInstance instance(foliot::currentExecutablePath());
  if (instance.handOver(commandLine)) return EXIT_SUCCESS;

  foliot::Workspace workspace;
  auto messages = makeMessages();
  // The last resort: no failure ends the program without a word, nor by abort().
  try {
    return run(app, instance, workspace, *messages, commandLine);
  } catch (const std::exception& e) {
    messages->show({foliot::failureMessage(e, workspace.startup.cataloguePath), {}, foliot::MessageStyle::Exclamation});
  } catch (...) {
    messages->show({foliot::texts::failureEndsTheProgram("an unknown failure"), {}, foliot::MessageStyle::Exclamation});
  }
  return EXIT_FAILURE;
}
