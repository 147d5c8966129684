/*
 * Opens a file with the desktop's own application when no program is named, and otherwise starts
 * the named program detached; an empty optional means it started, a text says why not.
 */
#include "gui/QtEditorLauncher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace foliot::gui {

std::optional<std::string> QtEditorLauncher::start(const std::string& program,
                                                   const std::vector<std::string>& arguments, const std::string& file) {
  if (program.empty()) {
    if (file.empty()) return "No editor command is set.";
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file)))) return std::nullopt;
    return "The desktop has no application for this file.";
  }
  QStringList args;
  for (const std::string& argument : arguments) args << QString::fromStdString(argument);
  // The file goes last, as one argument of its own, so spaces in its path need no quoting.
  if (!file.empty()) args << QString::fromStdString(file);
  QProcess process;
  process.setProgram(QString::fromStdString(program));
  process.setArguments(args);
  if (process.startDetached()) return std::nullopt;
  return process.errorString().toStdString();
}

}  // namespace foliot::gui
