#pragma once
// The run of the main window: it opens it, closes and reopens it around a compaction, and says
// when its user has closed it.

#include <QObject>

#include <memory>

namespace foliot {
struct Workspace;
class Messages;
class EditorLauncher;
class ListingQuestion;
}  // namespace foliot

namespace foliot::gui {

class FrmMain;

class MainSession : public QObject {
  Q_OBJECT
 public:
  MainSession(Workspace& ws, Messages& messages, EditorLauncher& editor);
  // The import dialog for listings that do not say where they go; none sends them to the editor.
  void setListingQuestion(ListingQuestion* question) { listings_ = question; }
  ~MainSession() override;

  // false when the program must end (the first-run message has been shown).
  bool open();
  FrmMain* mainWindow() const { return main_.get(); }

  // Closes the windows, compacts the catalogue and opens the windows again where they were.
  void compact();
  // Imports an index with the progress window while the windows stay open (and take no input).
  void importFile(const QString& path);
  // Ends the run that its user did not end (SIGTERM, a logout): dialogs close as Cancel or No
  // would, an import stops and keeps nothing, long work ends first, then the main window
  // closes as usual; a compaction finishes and opens no window again.
  void end();

 signals:
  void finished();  // the user closed the main window
  void reopened();  // the main window is open again after a compaction
  void imported();  // an import while running has ended, however it ended

 private:
  Workspace& ws_;
  Messages& messages_;
  EditorLauncher& editor_;
  std::unique_ptr<FrmMain> main_;
  bool compacting_ = false;
  bool ending_ = false;
  ListingQuestion* listings_ = nullptr;
};

}  // namespace foliot::gui
