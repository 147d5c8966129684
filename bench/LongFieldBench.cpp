// foliot-long-field-bench COLUMN CHARACTERS letters|words: the main window's File page moving
// from a file with short texts to one whose COLUMN (notes or userdsc) is one line of CHARACTERS
// characters (letters alone, or words of one to eight letters), in a fresh catalogue in a
// temporary folder; the baseline is the move back to the short file. Each move counts until the
// window's events are done and the window is drawn.

#include "core/Workspace.h"
#include "core/catalogue/Schema.h"
#include "core/ports/ScriptedMessages.h"
#include "gui/FrmMain.h"
#include "gui/MainSession.h"
#include "gui/QtEditorLauncher.h"

#include <QApplication>
#include <QTabWidget>

#include <SQLiteCpp/SQLiteCpp.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string oneLine(long characters, bool words) {
  std::mt19937 random(1234);
  std::string text;
  text.reserve(static_cast<std::size_t>(characters));
  while (static_cast<long>(text.size()) < characters) {
    text += words && !text.empty() && random() % 6 == 0 ? ' ' : static_cast<char>('a' + random() % 26);
  }
  return text;
}

double showRecord(foliot::Workspace& ws, foliot::gui::FrmMain& main, std::int64_t row) {
  const auto start = std::chrono::steady_clock::now();
  ws.data.filesList.setCurrentRow(row);
  QCoreApplication::processEvents();
  main.grab();
  return secondsSince(start);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 4 || (std::strcmp(argv[1], "notes") != 0 && std::strcmp(argv[1], "userdsc") != 0)) {
    std::fprintf(stderr, "usage: foliot-long-field-bench notes|userdsc CHARACTERS letters|words\n");
    return 2;
  }
  const std::string column = argv[1];
  const long characters = std::stol(argv[2]);
  const bool words = std::strcmp(argv[3], "words") == 0;
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  const auto folder = std::filesystem::temp_directory_path() / ("foliot-long-field-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string catalogue = (folder / "FOLIOT.mdb").string();
  foliot::writePreparedCatalogue(catalogue);
  {
    SQLite::Database db(catalogue, SQLite::OPEN_READWRITE);
    db.exec(
        "INSERT INTO site (site, ipname) VALUES (1, 'long.example');"
        "INSERT INTO directory (directory, site, above, name) VALUES (1, 1, 0, 'pub');"
        "INSERT INTO file (file, directory, site, name, userdsc, notes) VALUES "
        "(1, 1, 1, 'A.ZIP', 'short', 'short'), (2, 1, 1, 'B.ZIP', 'short', 'short');"
        "INSERT INTO System (Active, DefaultSite, DefaultDir) VALUES (-1, 1, 1);");
    SQLite::Statement update(db, "UPDATE file SET " + column + " = ? WHERE file = 2");
    update.bind(1, oneLine(characters, words));
    update.exec();
  }
  {
    foliot::Workspace ws;
    ws.catalogue = std::make_unique<foliot::Catalogue>(catalogue);
    ws.startup.cataloguePath = catalogue;
    foliot::ScriptedMessages messages({true, true});
    foliot::gui::QtEditorLauncher editor;
    foliot::gui::MainSession session(ws, messages, editor);
    if (!session.open()) return 1;
    foliot::gui::FrmMain& main = *session.mainWindow();
    main.activateFirstTime();
    main.tabs()->setCurrentIndex(2);
    QCoreApplication::processEvents();
    showRecord(ws, main, 0);
    const double toLong = showRecord(ws, main, 1);
    const double back = showRecord(ws, main, 0);
    std::printf("%s of %ld %s: to the long record %.3f s, back to the short one %.3f s\n", column.c_str(), characters,
                words ? "words" : "letters", toLong, back);
  }
  std::filesystem::remove_all(folder);
  return 0;
}
