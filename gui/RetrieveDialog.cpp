/*
 * Asks which marked files to retrieve and into which folder, and asks for an address to import
 * from. The dialog is filled from the question, runs modally, and is read through answer() after
 * it closes; cancelling shows there as go being false. The two folder functions stand apart from
 * the dialog, which takes its starting folder from the question and neither reads nor stores the
 * setting itself.
 */
#include "gui/RetrieveDialog.h"

#include "gui/FileDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QVBoxLayout>

namespace foliot::gui {
namespace {

constexpr const char* kFolderKey = "fetch/retrieveFolder";

// The user's own settings file, as the Import Index folder: the folder is the user's.
QSettings userSettings() { return QSettings(QSettings::NativeFormat, QSettings::UserScope, "foliot", "foliot"); }

// The count picks the word: 1 gives "1 file", while 0 and 2 give "0 files" and "2 files".
QString plural(std::int64_t n, const char* one, const char* many) {
  return QString::number(n) + ' ' + (n == 1 ? one : many);
}

}  // namespace

QString lastRetrieveFolder() {
  const QString folder = userSettings().value(kFolderKey).toString();
  // A missing key and a stored empty text both read as an empty string, so both lead to the
  // default.
  return folder.isEmpty() ? QDir::homePath() + "/Downloads/FOLIOT" : folder;
}

// The temporary QSettings object writes the change out when it is destroyed at the end of this
// statement.
void rememberRetrieveFolder(const QString& folder) { userSettings().setValue(kFolderKey, folder); }

RetrieveDialog::RetrieveDialog(const RetrieveQuestionText& question, QWidget* parent) : QDialog(parent) {
  setObjectName("retrieveMarked");
  setWindowTitle("Retrieve Marked Files");
  setModal(true);
  QPalette grey = palette();
  grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
  // A choice that cannot be made still says what it would be.
  grey.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x70, 0x70, 0x70));
  grey.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x70, 0x70, 0x70));
  grey.setColor(QPalette::Disabled, QPalette::Text, QColor(0x70, 0x70, 0x70));
  setPalette(grey);
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel("Fetch the files marked for retrieval into the folder, laid out as HOST/PATH/NAME.", this);
  intro->setWordWrap(true);
  layout->addWidget(intro);
  all_ = new QRadioButton("&Every marked file (" + plural(question.allMarked, "file", "files") + ")", this);
  all_->setObjectName("retrieveAll");
  site_ = new QRadioButton("Marked files of the current &site, " + QString::fromStdString(question.siteName) + " (" +
                               plural(question.siteMarked, "file", "files") + ")",
                           this);
  site_->setObjectName("retrieveSite");
  // With nothing marked at the current site the choice stays visible but cannot be picked; the
  // start is always on every marked file.
  site_->setEnabled(question.siteMarked > 0);
  all_->setChecked(true);
  auto* group = new QButtonGroup(this);
  group->addButton(all_);
  group->addButton(site_);
  layout->addWidget(all_);
  layout->addWidget(site_);
  auto* row = new QHBoxLayout;
  auto* caption = new QLabel("&Folder:", this);
  folder_ = new QLineEdit(QString::fromStdString(question.folder), this);
  folder_->setObjectName("retrieveFolder");
  caption->setBuddy(folder_);
  auto* browse = new QPushButton("&Browse...", this);
  browse->setObjectName("retrieveBrowse");
  row->addWidget(caption);
  row->addWidget(folder_, 1);
  row->addWidget(browse);
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(this);
  retrieve_ = buttons->addButton("&Retrieve", QDialogButtonBox::AcceptRole);
  retrieve_->setObjectName("retrieveGo");
  retrieve_->setDefault(true);
  buttons->addButton(QDialogButtonBox::Cancel);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // A folder of blanks alone counts as none, so Retrieve is off while the field holds nothing
  // else. Both typing and the setText() of Browse pass through here.
  connect(folder_, &QLineEdit::textChanged, this,
          [this](const QString& text) { retrieve_->setEnabled(!text.trimmed().isEmpty()); });
  connect(browse, &QPushButton::clicked, this, [this] {
    // The folder dialog starts at the field's present text; cancelling it returns an empty string,
    // which must not wipe the field.
    const QString chosen = FileDialog::getExistingDirectory(this, "Retrieve into", folder_->text());
    if (!chosen.isEmpty()) folder_->setText(chosen);
  });
  // The width follows the font: a line height of 16 pixels gives 640. The height is what the
  // layout asks for.
  resize(QSize(40 * fontMetrics().height(), sizeHint().height()));
}

RetrieveAnswer RetrieveDialog::answer() const {
  RetrieveAnswer answer;
  // Acceptance alone is not enough: a blank folder also makes go false. The folder below is filled
  // in either way, so callers must look at go first.
  answer.go = result() == QDialog::Accepted && !folder_->text().trimmed().isEmpty();
  answer.siteOnly = site_->isChecked();
  QString folder = folder_->text().trimmed();
  // No shell expands the tilde here. "~/in" loses its first character and becomes the home path
  // plus "/in"; a form such as "~name" is left as typed.
  if (folder == "~" || folder.startsWith("~/")) folder = QDir::homePath() + folder.mid(1);
  // A relative folder would depend on where the program was started.
  answer.folder = QDir::cleanPath(QDir(folder).absolutePath()).toStdString();
  return answer;
}

RetrieveAnswer QtFetchQuestions::askRetrieve(const RetrieveQuestionText& question) {
  RetrieveDialog dialog(question, QApplication::activeWindow());
  dialog.exec();
  // The return value of exec() is not needed, since answer() reads the dialog's result; it must
  // run before the dialog leaves scope.
  return dialog.answer();
}

std::optional<std::string> QtFetchQuestions::askAddress() {
  bool ok = false;
  const QString address = QInputDialog::getText(
      QApplication::activeWindow(), "Import from Address",
      "The ftp://, http:// or https:// address of an index file, an ls-lR or a directory page:", QLineEdit::Normal, {},
      &ok);
  // Confirming a blank line is treated like Cancel, so a returned address is never empty.
  if (!ok || address.trimmed().isEmpty()) return std::nullopt;
  return address.trimmed().toStdString();
}

}  // namespace foliot::gui
