#pragma once
// The run of the main window: it opens it, closes and reopens it around a compaction, and says
// when its user has closed it.

#include "core/fetch/Transfer.h"

#include <QObject>
#include <QStringList>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace foliot {
struct Workspace;
class Messages;
class EditorLauncher;
class ListingQuestion;
class SearchCatchUp;
class FetchQuestions;
struct ListingOrigin;
}  // namespace foliot

namespace foliot::gui {

class FrmMain;

class MainSession : public QObject {
  Q_OBJECT
 public:
  MainSession(Workspace& ws, Messages& messages, EditorLauncher& editor);
  // The import dialog for listings that do not say where they go; none sends them to the editor.
  void setListingQuestion(ListingQuestion* question) { listings_ = question; }
  // The questions before a fetch and the limits of its transfers; without them nothing is fetched.
  void setFetch(FetchQuestions* questions, FetchOptions options) {
    fetchQuestions_ = questions;
    fetchOptions_ = options;
  }
  ~MainSession() override;

  // false when the program must end (the first-run message, or what failed, has been shown).
  bool open();
  // The last open() failed, rather than ending at the first-run message.
  bool failed() const { return failed_; }
  FrmMain* mainWindow() const { return main_.get(); }
  // The search index is being brought up to date, off the window's thread.
  bool catchingUp() const;

  // Closes the windows, compacts the catalogue and opens the windows again where they were.
  void compact();
  // Imports indexes, listings or folders one after another, each in a transaction of its own,
  // with the progress window while the windows stay open (and take no input). What arrives
  // during an import or a compaction waits its turn; Abort also drops the rest of its own list.
  void importFiles(const QStringList& paths);
  void importPaths(std::vector<std::string> paths);
  void importFile(const QString& path) { importFiles({path}); }
  // Fetches a listing by the address the user gives and imports it as a file given on the
  // command line would be; the address says where it goes when the listing does not.
  void importAddress();
  // Fetches the files marked for retrieval (the dialog says which and where).
  void retrieveMarked();
  // The main window before the user's other windows, restored when minimised.
  void comeToFront();
  // Ends the run that its user did not end (SIGTERM, a logout): dialogs close as Cancel or No
  // would, an import stops and keeps nothing, long work ends first, then the main window
  // closes as usual; a compaction finishes and opens no window again.
  void end();

 signals:
  void finished();   // the user closed the main window
  void reopened();   // the main window is open again after a compaction
  void imported();   // an import while running has ended, however it ended
  void retrieved();  // a retrieval of marked files has ended, however it ended

 private:
  Workspace& ws_;
  Messages& messages_;
  EditorLauncher& editor_;
  std::unique_ptr<FrmMain> main_;
  std::unique_ptr<SearchCatchUp> catchUp_;
  void runImports();
  // One import with its progress window; false when its Abort was pressed.
  bool importOne(const std::string& path, const ListingOrigin* origin);
  bool busy() const;
  std::vector<QWidget*> windows() const;

  bool compacting_ = false;
  bool failed_ = false;
  bool importing_ = false;
  std::deque<std::deque<std::string>> waiting_;  // each list asked for, in turn
  bool ending_ = false;
  ListingQuestion* listings_ = nullptr;
  FetchQuestions* fetchQuestions_ = nullptr;
  FetchOptions fetchOptions_;
};

}  // namespace foliot::gui
