/*
 * Answers file and folder dialogs from a stored reply if one is waiting, and otherwise passes the
 * call to QFileDialog. A reply serves one dialog of whichever kind comes next, and using it
 * records what that dialog was asked. Reply and record are static, so they are shared by the whole
 * program and outlast the calls.
 */
#include "gui/FileDialog.h"

#include <QFileDialog>

namespace foliot::gui {
namespace {

// No value means the real dialog shows; an empty list means a cancelled one.
std::optional<QStringList>& nextNames() {
  static std::optional<QStringList> names;
  return names;
}

std::optional<FileDialogRequest>& lastRequest() {
  static std::optional<FileDialogRequest> request;
  return request;
}

// The answer set by a test, if any: taken once, with what the dialog was asked.
std::optional<QStringList> takeNext(const QString& caption, const QString& folder, const QString& filter) {
  std::optional<QStringList> names = std::move(nextNames());
  // A moved-from optional still holds a value, so without this the next dialog would be answered
  // too.
  nextNames().reset();
  // A real dialog leaves the earlier record in place.
  if (names) lastRequest() = FileDialogRequest{caption, folder, filter};
  return names;
}

}  // namespace

QStringList FileDialog::getOpenFileNames(QWidget* parent, const QString& caption, const QString& folder,
                                         const QString& filter) {
  if (auto names = takeNext(caption, folder, filter)) return *names;
  return QFileDialog::getOpenFileNames(parent, caption, folder, filter);
}

QString FileDialog::getExistingDirectory(QWidget* parent, const QString& caption, const QString& folder) {
  // value(0) yields an empty string for an empty list, just as a cancelled QFileDialog does. Of
  // several names only the first counts.
  if (auto names = takeNext(caption, folder, {})) return names->value(0);
  return QFileDialog::getExistingDirectory(parent, caption, folder);
}

QString FileDialog::getSaveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                    const QString& filter) {
  if (auto names = takeNext(caption, folder, filter)) return names->value(0);
  return QFileDialog::getSaveFileName(parent, caption, folder, filter);
}

void FileDialog::setNextFileName(const QString& name) {
  // An empty name must become an empty list, not a list of one empty string, or getOpenFileNames
  // would seem to return a file.
  nextNames() = name.isEmpty() ? QStringList{} : QStringList{name};
}

void FileDialog::setNextFileNames(const QStringList& names) { nextNames() = names; }

std::optional<FileDialogRequest> FileDialog::takeLastRequest() {
  std::optional<FileDialogRequest> request = std::move(lastRequest());
  lastRequest().reset();
  return request;
}

}  // namespace foliot::gui
