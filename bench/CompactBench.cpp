// foliot-compact-bench core|windows CATALOGUE: one compaction of CATALOGUE, timed.
//   core:    the catalogue compacted as the program compacts it (copy, rename, reopen).
//   windows: the main window and its list windows open over the catalogue, then "Compact
//            Database" as the user chooses it: the windows close, the catalogue is compacted,
//            the windows open again; the time of the whole and of the compaction alone.

#include "core/Workspace.h"
#include "core/compaction/Compaction.h"
#include "core/ports/ScriptedMessages.h"
#include "gui/FrmMain.h"
#include "gui/MainSession.h"
#include "gui/QtEditorLauncher.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: foliot-compact-bench core|windows CATALOGUE\n");
    return 2;
  }
  const bool windows = std::strcmp(argv[1], "windows") == 0;
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  foliot::Workspace ws;
  ws.catalogue = std::make_unique<foliot::Catalogue>(argv[2]);
  ws.startup.cataloguePath = argv[2];
  if (!windows) {
    const auto start = std::chrono::steady_clock::now();
    const auto failure = foliot::compactCatalogue(ws.handle(), ws.data, ws.texts, ws.startup.cataloguePath);
    std::printf("compaction %.3f s%s\n", secondsSince(start), failure ? (" FAILED: " + *failure).c_str() : "");
    return failure ? 1 : 0;
  }
  foliot::ScriptedMessages messages({true, true});
  foliot::gui::QtEditorLauncher editor;
  foliot::gui::MainSession session(ws, messages, editor);
  if (!session.open()) return 1;
  session.mainWindow()->activateFirstTime();
  QCoreApplication::processEvents();
  const auto start = std::chrono::steady_clock::now();
  session.compact();
  session.mainWindow()->activateFirstTime();
  QCoreApplication::processEvents();
  std::printf("compaction with the windows closed and reopened %.3f s\n", secondsSince(start));
  return 0;
}
