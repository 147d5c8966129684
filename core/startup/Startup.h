#pragma once
// From the command line to a committed catalogue: what the program does before its main
// window, returned as what to do next.

#include <functional>
#include <string>

namespace foliot {

struct Workspace;
class Messages;
class StartupWindow;
class EditorLauncher;
class ListingQuestion;
class ImportChooser;
struct ListingOrigin;
class Reconciler;
struct ImportResult;

struct StartupPorts {
  Messages& messages;
  StartupWindow& window;
  EditorLauncher& editor;
  // The import dialog for listings that do not say where they go; without one such a listing
  // goes to the editor, as any file that is no index.
  ListingQuestion* listings = nullptr;
  // Asked, after the message, for what to import when a start without a file has nothing to
  // show; without one the main window's settings load says so and the program ends.
  ImportChooser* chooser = nullptr;
  // Where a listing fetched from an address goes when it does not say: asked of nobody.
  const ListingOrigin* origin = nullptr;
};

enum class StartupNext { EndProgram, ShowMainWindow };

// How one import ended: committed, rolled back (Abort, or a second load declined), handed to
// the editor as no index, or failed with a message already shown. Nothing but a commit keeps a row.
enum class ImportRun { Committed, RolledBack, EditorStarted, Failed };

// Imports one index file, another listing, or a folder of them into the open catalogue,
// counters from 0, in one transaction.
ImportRun importIndex(Workspace& workspace, const std::string& file, StartupPorts& ports);

// The import's transaction around body: the settings an import needs are read, the reconciler
// made, and the work kept only when body completes without an abort; what went wrong is said.
ImportRun runImportTransaction(Workspace& workspace, const std::string& file, StartupPorts& ports,
                               const std::function<ImportResult(Reconciler&)>& body);

// A command line naming a zip file, which the start-up refuses before it opens the catalogue.
inline bool isZipName(const std::string& commandLine) {
  return commandLine.size() >= 3 && commandLine.ends_with("zip");
}

StartupNext runStartup(Workspace& workspace, const std::string& executablePath, const std::string& commandLine,
                       StartupPorts& ports);

}  // namespace foliot
