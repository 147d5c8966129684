/*
 * Asks what to do with a recognised listing: import it under a site and a top directory, open it
 * in the editor, or cancel. The two fields start from the question's suggestions, and each change
 * of the top directory resolves the preview's directories anew. QtListingQuestion::ask() uses an
 * answer set beforehand if there is one, gives up if the run is ending, and otherwise runs the
 * dialog and reads answer() from it. The constructor's order matters, since fillDirectories()
 * needs both the top field and the filled table.
 */
#include "gui/ListingImportDialog.h"

#include "core/listings/ListingPaths.h"
#include "gui/EndOfRun.h"

#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace foliot::gui {
namespace {

// One slot for the whole program, created on first use. Setting a second answer before the first
// is taken replaces it.
std::optional<ListingAnswer>& nextAnswer() {
  static std::optional<ListingAnswer> answer;
  return answer;
}

// A path too long for the line keeps its start and its file name; the whole path is the tip.
class ElidedLabel : public QLabel {
 public:
  ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent), full_(text) {
    setToolTip(text);
    // With its width hint ignored, the label can become narrower than its text. Otherwise a long
    // path would hold the dialog wide and leave nothing to shorten.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setText(text);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    // Shortened from full_, not from the text shown, so a label that widens again regains the
    // characters it had lost.
    setText(fontMetrics().elidedText(full_, Qt::ElideMiddle, contentsRect().width()));
  }

 private:
  QString full_;
};

// plural(1, "file", "files") gives "1 file"; 0 and 2 take the plural.
QString plural(std::int64_t n, const char* one, const char* many) {
  return QString::number(n) + ' ' + (n == 1 ? one : many);
}

// The suggestion first, then the earlier answers it does not repeat.
QComboBox* answerField(const std::string& suggestion, const std::vector<std::string>& earlier, QWidget* parent) {
  auto* field = new QComboBox(parent);
  field->setEditable(true);
  field->setInsertPolicy(QComboBox::NoInsert);
  // Paths on a site are case-sensitive: "/PUB" must not complete to "/pub/win3".
  field->completer()->setCaseSensitivity(Qt::CaseSensitive);
  const QString first = QString::fromStdString(suggestion);
  if (!first.isEmpty()) field->addItem(first);
  for (const std::string& answer : earlier) {
    const QString item = QString::fromStdString(answer);
    // MatchFixedString alone ignores case and would drop "/PUB" after "/pub". The search also
    // covers answers added by this loop, so repeats among them are left out too.
    if (!item.isEmpty() && field->findText(item, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
      field->addItem(item);
    }
  }
  // Needed even when the suggestion is empty: the first item added to an empty combo box becomes
  // current, and an earlier answer would then stand in the field as if suggested.
  field->setEditText(first);
  return field;
}

QTableWidgetItem* cell(const QString& text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  item->setTextAlignment(alignment);
  return item;
}

}  // namespace

// Skipped lines are mentioned only if there are some: 1, 250 and 0 give "1 directory, 250 files",
// and 3 skipped lines add ", 3 lines skipped".
QString listingCounts(std::int64_t directories, std::int64_t files, std::int64_t skippedLines) {
  QString text = plural(directories, "directory", "directories") + ", " + plural(files, "file", "files");
  if (skippedLines > 0) text += ", " + plural(skippedLines, "line skipped", "lines skipped");
  return text;
}

ListingImportDialog::ListingImportDialog(const ListingQuestionText& question, QWidget* parent) : QDialog(parent) {
  setObjectName("listingImport");
  setWindowTitle("Import Listing");
  setModal(true);
  QPalette grey = palette();
  grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
  setPalette(grey);
  setAutoFillBackground(true);
  // The layout installs itself on the dialog. The add functions reach it through layout() and
  // append from top to bottom; addFields() relies on its being a QVBoxLayout.
  new QVBoxLayout(this);
  addFields(question);
  addPreview(question);
  addButtons();
  fillDirectories();
  const int line = fontMetrics().height();
  // Scales with the font: a line height of 16 pixels gives 736 x 480, or more where the contents
  // ask for it.
  resize(QSize(46 * line, 30 * line).expandedTo(sizeHint()));
}

void ListingImportDialog::addFields(const ListingQuestionText& question) {
  auto* form = new QFormLayout;
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  auto* file = new ElidedLabel(QString::fromStdString(question.fileName), this);
  file->setObjectName("fileName");
  form->addRow("Listing:", file);
  auto* format = new QLabel(QString::fromStdString(question.formatName), this);
  format->setObjectName("formatName");
  form->addRow("Recognised as:", format);
  site_ = answerField(question.site, question.lastSites, this);
  site_->setObjectName("siteField");
  form->addRow("&Site:", site_);
  top_ = answerField(question.top, question.lastTops, this);
  top_->setObjectName("topField");
  form->addRow("&Top directory:", top_);
  static_cast<QVBoxLayout*>(layout())->addLayout(form);
  // Connected only after answerField() has set the text, so that filling the field does not call
  // fillDirectories() before preview_ exists.
  connect(top_, &QComboBox::currentTextChanged, this, &ListingImportDialog::fillDirectories);
}

void ListingImportDialog::addPreview(const ListingQuestionText& question) {
  auto* counts = new QLabel(listingCounts(question.directories, question.files, question.skippedLines), this);
  counts->setObjectName("counts");
  layout()->addWidget(counts);
  preview_ = new QTableWidget(static_cast<int>(question.preview.size()), 5, this);
  preview_->setObjectName("preview");
  preview_->setHorizontalHeaderLabels({"Directory", "Name", "Size", "Date", "Description"});
  preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  preview_->setSelectionBehavior(QAbstractItemView::SelectRows);
  preview_->verticalHeader()->hide();
  preview_->setWordWrap(false);
  for (int row = 0; row < preview_->rowCount(); ++row) {
    const PreviewRow& shown = question.preview[static_cast<std::size_t>(row)];
    // The directory is kept as the listing gave it, at the same index as its table row. The cell
    // starts empty, but the item must exist because fillDirectories() writes through it.
    rowDirectories_.push_back(shown.directory);
    preview_->setItem(row, DirectoryColumn, cell({}));
    preview_->setItem(row, NameColumn, cell(QString::fromStdString(shown.file.name)));
    // A file without a size or date gets an empty cell, so an unknown size is not mistaken for 0.
    const QString size = shown.file.size ? QString::number(*shown.file.size) : QString();
    preview_->setItem(row, SizeColumn, cell(size, Qt::AlignRight | Qt::AlignVCenter));
    const QString date = shown.file.date ? QString::fromStdString(*shown.file.date) : QString();
    preview_->setItem(row, DateColumn, cell(date));
    preview_->setItem(row, DescriptionColumn, cell(QString::fromStdString(shown.file.description)));
    preview_->item(row, DescriptionColumn)->setToolTip(preview_->item(row, DescriptionColumn)->text());
  }
  preview_->setTextElideMode(Qt::ElideMiddle);
  preview_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  preview_->horizontalHeader()->setSectionResizeMode(DescriptionColumn, QHeaderView::Stretch);
  layout()->addWidget(preview_);
}

void ListingImportDialog::addButtons() {
  auto* buttons = new QDialogButtonBox(this);
  import_ = buttons->addButton("&Import", QDialogButtonBox::AcceptRole);
  import_->setObjectName("cmdImport");
  editor_ = buttons->addButton("Open in &Editor", QDialogButtonBox::ActionRole);
  editor_->setObjectName("cmdEditor");
  cancel_ = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  cancel_->setObjectName("cmdCancel");
  import_->setDefault(true);
  layout()->addWidget(buttons);
  connect(import_, &QPushButton::clicked, this, [this] { finish(ListingChoice::Import); });
  connect(editor_, &QPushButton::clicked, this, [this] { finish(ListingChoice::OpenInEditor); });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  // A site of spaces alone counts as empty. While Import is disabled, Enter does not trigger it
  // either, though it is the default button. The call below sets the first state, as the signal
  // reports only later changes.
  const auto enableImport = [this] { import_->setEnabled(!site_->currentText().trimmed().isEmpty()); };
  connect(site_, &QComboBox::currentTextChanged, this, enableImport);
  enableImport();
  setTabOrder(site_, top_);
  setTabOrder(top_, import_);
}

void ListingImportDialog::fillDirectories() {
  const std::string top = top_->currentText().toStdString();
  for (int row = 0; row < preview_->rowCount(); ++row) {
    // Starts from the listing's own directory each time, not from the cell, which already holds
    // the result for the previous top.
    const std::string stored = resolveListingPath(top, rowDirectories_[static_cast<std::size_t>(row)]);
    preview_->item(row, DirectoryColumn)->setText(QString::fromStdString(stored));
    preview_->item(row, DirectoryColumn)->setToolTip(QString::fromStdString(stored));
  }
  // A deep directory is shortened in the middle rather than crowding out the descriptions.
  for (const int column : {DirectoryColumn, NameColumn, SizeColumn, DateColumn})
    preview_->resizeColumnToContents(column);
  // The limit is applied after the columns are fitted, because fitting sets the width afresh. At a
  // line height of 16 pixels it is 256.
  const int widest = 16 * fontMetrics().height();
  if (preview_->columnWidth(DirectoryColumn) > widest) preview_->setColumnWidth(DirectoryColumn, widest);
}

void ListingImportDialog::finish(ListingChoice choice) {
  // Import and Open in Editor both close the dialog as accepted; only choice_ tells them apart.
  choice_ = choice;
  accept();
}

ListingAnswer ListingImportDialog::answer() const {
  ListingAnswer answer;
  // Cancel, Escape and closing the window leave the result rejected, so choice_ counts only after
  // finish(). The site is trimmed, while the top directory is passed on as typed, just as the
  // preview resolved it.
  answer.choice = result() == QDialog::Accepted ? choice_ : ListingChoice::Cancel;
  answer.site = site_->currentText().trimmed().toStdString();
  answer.top = top_->currentText().toStdString();
  return answer;
}

void ListingImportDialog::setNextAnswer(std::optional<ListingAnswer> answer) { nextAnswer() = std::move(answer); }

std::optional<ListingAnswer> ListingImportDialog::takeNextAnswer() {
  std::optional<ListingAnswer> answer = std::move(nextAnswer());
  // A moved-from optional still holds a value. Without the reset the same slot would answer the
  // next question too.
  nextAnswer().reset();
  return answer;
}

ListingAnswer QtListingQuestion::ask(const ListingQuestionText& question) {
  if (auto scripted = ListingImportDialog::takeNextAnswer()) return *scripted;
  if (modalDialogsEnded()) return {};  // Cancel: the run is ending
  ListingImportDialog dialog(question, parent_);
  dialog.exec();
  return dialog.answer();
}

}  // namespace foliot::gui
