#pragma once
// Every file and folder dialog of the program goes through here, so that a test can answer the
// next one (setNextFileName(s)) and see what it was asked; otherwise the real dialog shows.

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace foliot::gui {

// What a dialog was asked to show: its caption, the folder it starts in, its filters.
struct FileDialogRequest {
  QString caption;
  QString folder;
  QString filter;
};

class FileDialog {
 public:
  static QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& folder,
                                      const QString& filter);
  static QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& folder = {});
  static QString getSaveFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);

  // The next dialog of any kind returns these without showing; an empty name or list is a
  // cancelled dialog.
  static void setNextFileName(const QString& name);
  static void setNextFileNames(const QStringList& names);
  // What the last dialog answered by setNextFileName(s) was asked; nothing once taken.
  static std::optional<FileDialogRequest> takeLastRequest();
};

}  // namespace foliot::gui
