// foliot-deep-path-bench LEVELS MOVES: one chain of LEVELS directories, one marked file in the
// deepest, in a fresh catalogue in a temporary folder.
//   open:    the windows opened on the deepest directory, until their events are done
//   move up: MOVES presses of the directory window's "Move Up", each until its events are done
//   export:  "Export Retrieve List", and whether the file's address holds every level

#include "core/Workspace.h"
#include "core/catalogue/Schema.h"
#include "core/exports/Exports.h"
#include "core/ports/ScriptedMessages.h"
#include "gui/FrmDir.h"
#include "gui/FrmMain.h"
#include "gui/MainSession.h"
#include "gui/QtEditorLauncher.h"

#include <QApplication>
#include <QPushButton>

#include <SQLiteCpp/SQLiteCpp.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Fills an empty catalogue with one site and a chain in which directory i lies in directory i - 1,
// so a directory's key is also its level. With 3 levels the pairs of directory and above are (1,
// 0), (2, 1) and (3, 2), and the file goes into 3. levels must be at least 1, since the recursion
// yields its first row before it tests the bound.
void fillChain(const std::string& path, long levels) {
  SQLite::Database db(path, SQLite::OPEN_READWRITE);
  SQLite::Transaction transaction(db);
  db.exec("INSERT INTO site (site, ipname) VALUES (1, 'deep.example')");
  SQLite::Statement chain(db,
                          "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < ?) "
                          "INSERT INTO directory (directory, site, above, name) SELECT i, 1, i - 1, 'd' FROM c");
  chain.bind(1, static_cast<std::int64_t>(levels));
  chain.exec();
  SQLite::Statement file(db, "INSERT INTO file (directory, site, name, retrieve) VALUES (?, 1, 'deepest.zip', -1)");
  file.bind(1, static_cast<std::int64_t>(levels));
  file.exec();
  // The default directory is the deepest one, which is where the windows then open.
  SQLite::Statement system(db, "INSERT INTO System (Active, DefaultSite, DefaultDir) VALUES (-1, 1, ?)");
  system.bind(1, static_cast<std::int64_t>(levels));
  system.exec();
  // Without the commit the transaction's destructor would roll every row back.
  transaction.commit();
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: foliot-deep-path-bench LEVELS MOVES\n");
    return 2;
  }
  const long levels = std::stol(argv[1]);
  const int moves = std::stoi(argv[2]);
  // Qt is shown the program's name alone, so it never reads LEVELS or MOVES as options of its own.
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  // The process id keeps two runs at the same time in separate folders.
  const auto folder = std::filesystem::temp_directory_path() / ("foliot-deep-path-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string catalogue = (folder / "FOLIOT.mdb").string();
  // The tables have to exist first: fillChain() opens the file without the flag that would create
  // it, and only inserts.
  foliot::writePreparedCatalogue(catalogue);
  fillChain(catalogue, levels);

  int status = 0;
  {
    // This block closes the windows and the catalogue before the folder under them is removed.
    foliot::Workspace ws;
    ws.catalogue = std::make_unique<foliot::Catalogue>(catalogue);
    ws.startup.cataloguePath = catalogue;
    foliot::ScriptedMessages messages({true, true});
    foliot::gui::QtEditorLauncher editor;
    foliot::gui::MainSession session(ws, messages, editor);
    auto start = std::chrono::steady_clock::now();
    if (!session.open()) return 1;
    session.mainWindow()->activateFirstTime();
    // Inside the timed span, so that the work the windows queued for the event loop counts too.
    QCoreApplication::processEvents();
    std::printf("open at level %ld: %.3f s\n", levels, secondsSince(start));

    auto* up = session.mainWindow()->dirWindow()->findChild<QPushButton*>("cmdDirUP");
    for (int i = 0; i < moves; ++i) {
      start = std::chrono::steady_clock::now();
      up->click();
      QCoreApplication::processEvents();
      // The key serves as the level here; from level 10, three moves should print 9, 8 and 7.
      const auto level = static_cast<long>(ws.navigation.currentDirectory);
      std::printf("move up to level %ld: %.3f s\n", level, secondsSince(start));
    }

    const std::string urls = (folder / "urls.txt").string();
    start = std::chrono::steady_clock::now();
    const auto failure = foliot::exportRetrieveList(ws.catalogue->db(), ws.window(), urls);
    // Taken before the file is read back, so that the check below is not part of the export's
    // time.
    const double seconds = secondsSince(start);
    std::ifstream in(urls);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The one line expected, built without the catalogue: for 2 levels the host is followed by
    // /d/d/deepest.zip and a line end. Comparing the whole text also catches a surplus line.
    std::string whole = "ftp://deep.example";
    for (long i = 0; i < levels; ++i) whole += "/d";
    whole += "/deepest.zip\n";
    std::printf("export: %.3f s, %s%s\n", seconds, text == whole ? "every level" : "LEVELS MISSING",
                failure ? (", " + *failure).c_str() : "");
    // Kept for the end instead of returned here, so that a failed check still removes the folder.
    if (failure || text != whole) status = 1;
  }
  std::filesystem::remove_all(folder);
  return status;
}
