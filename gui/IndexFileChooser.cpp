#include "gui/IndexFileChooser.h"

#include "gui/FileDialog.h"

#include <QFileInfo>
#include <QSettings>

namespace foliot::gui {
namespace {

constexpr const char* kLastFolderKey = "import/lastIndexFolder";

// What archives call their listings: star indexes and CD indexes (.txt, 00_INDEX.TXT,
// 00Index), SimTel's .IDX, FILES.BBS, DESCRIPT.ION, ls-lR, web pages, plain lists.
constexpr const char* kIndexPatterns[] = {"*.txt",  "*.idx", "*.lst",  "*.bbs",  "*.ion", "*.htm",
                                          "*.html", "00*",   "index*", "files*", "ls-lR*"};

// The user's own settings file, not the catalogue: the folder is the user's, whatever catalogue.
QSettings userSettings() { return QSettings(QSettings::NativeFormat, QSettings::UserScope, "foliot", "foliot"); }

}  // namespace

QString indexFileFilters() {
  // The dialog matches letter case exactly here, and archives write these names either way.
  QStringList patterns;
  for (const char* pattern : kIndexPatterns) patterns << QString::fromLatin1(pattern);
  for (const char* pattern : kIndexPatterns) patterns << QString::fromLatin1(pattern).toUpper();
  return "Index files (" + patterns.join(' ') + ");;All files (*)";
}

QString lastIndexFolder() { return userSettings().value(kLastFolderKey).toString(); }

QStringList chooseIndexFiles(QWidget* parent) {
  const QStringList files = FileDialog::getOpenFileNames(parent, "Import Index", lastIndexFolder(), indexFileFilters());
  if (!files.isEmpty()) userSettings().setValue(kLastFolderKey, QFileInfo(files.front()).absolutePath());
  return files;
}

}  // namespace foliot::gui
