#pragma once
// The import dialog of a listing that does not say its site or its top directory: what was
// found, where it will go, and the choice to import it, open it in the editor or leave it.

#include "core/listings/ListingQuestion.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace foliot::gui {

class ListingImportDialog : public QDialog {
  Q_OBJECT
 public:
  enum Column { DirectoryColumn, NameColumn, SizeColumn, DateColumn, DescriptionColumn };

  explicit ListingImportDialog(const ListingQuestionText& question, QWidget* parent = nullptr);

  // What the user chose, once the dialog has closed: the site trimmed, the top as typed.
  ListingAnswer answer() const;

  // Makes the next QtListingQuestion::ask() return this answer without showing the dialog, so
  // that tests of the rest of the program can drive an import; nullopt shows the dialog again.
  static void setNextAnswer(std::optional<ListingAnswer> answer);
  static std::optional<ListingAnswer> takeNextAnswer();

  QComboBox* siteField() const { return site_; }
  QComboBox* topField() const { return top_; }
  QTableWidget* previewTable() const { return preview_; }
  QPushButton* importButton() const { return import_; }
  QPushButton* editorButton() const { return editor_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  void addFields(const ListingQuestionText& question);
  void addPreview(const ListingQuestionText& question);
  void addButtons();
  void fillDirectories();
  void finish(ListingChoice choice);

  std::vector<std::string> rowDirectories_;  // as the listing names them
  ListingChoice choice_ = ListingChoice::Cancel;
  QComboBox* site_ = nullptr;
  QComboBox* top_ = nullptr;
  QTableWidget* preview_ = nullptr;
  QPushButton* import_ = nullptr;
  QPushButton* editor_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// Shows the dialog modally over the parent.
class QtListingQuestion : public ListingQuestion {
 public:
  explicit QtListingQuestion(QWidget* parent = nullptr) : parent_(parent) {}
  ListingAnswer ask(const ListingQuestionText& question) override;

 private:
  QWidget* parent_;
};

// "3 directories, 1 file" and ", 2 lines skipped" when lines were skipped.
QString listingCounts(std::int64_t directories, std::int64_t files, std::int64_t skippedLines);

}  // namespace foliot::gui
