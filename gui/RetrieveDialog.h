#pragma once
// "Retrieve Marked Files": every marked file or the current site's only, and the folder they
// go to (HOST/PATH/NAME inside it).

#include "core/ports/FetchQuestions.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace foliot::gui {

class RetrieveDialog : public QDialog {
  Q_OBJECT
 public:
  explicit RetrieveDialog(const RetrieveQuestionText& question, QWidget* parent = nullptr);

  // What the user chose, once the dialog has closed.
  RetrieveAnswer answer() const;

  QRadioButton* allButton() const { return all_; }
  QRadioButton* siteButton() const { return site_; }
  QLineEdit* folderField() const { return folder_; }
  QPushButton* retrieveButton() const { return retrieve_; }

 private:
  QRadioButton* all_;
  QRadioButton* site_;
  QLineEdit* folder_;
  QPushButton* retrieve_;
};

// The dialogs shown modally; the retrieval's folder is remembered in the user's settings.
class QtFetchQuestions : public FetchQuestions {
 public:
  RetrieveAnswer askRetrieve(const RetrieveQuestionText& question) override;
  std::optional<std::string> askAddress() override;
};

// The folder chosen last time, or ~/Downloads/FOLIOT; and the folder to offer next time.
QString lastRetrieveFolder();
void rememberRetrieveFolder(const QString& folder);

}  // namespace foliot::gui
