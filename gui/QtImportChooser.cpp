/*
 * Turns the button pressed in a question box into a list of paths, and asks again until there is a
 * path or the user gives up.
 */
#include "gui/QtImportChooser.h"

#include "gui/FileDialog.h"
#include "gui/IndexFileChooser.h"

#include <QMessageBox>
#include <QPushButton>

namespace foliot::gui {

std::vector<std::string> QtImportChooser::choose() {
  for (;;) {
    QMessageBox box(QMessageBox::Question, "FOLIOT", "Choose the index files to import, or a folder of listings.",
                    QMessageBox::NoButton, parent_);
    box.setObjectName("firstImport");
    QPushButton* index = box.addButton("&Import Index...", QMessageBox::AcceptRole);
    index->setObjectName("ImportIndex");
    QPushButton* folder = box.addButton("Import &Folder...", QMessageBox::ActionRole);
    folder->setObjectName("ImportFolder");
    box.addButton(QMessageBox::Cancel)->setObjectName("Cancel");
    box.setDefaultButton(index);
    box.exec();

    QStringList chosen;
    // Escape and the box's close button count as Cancel, so they too reach the last branch and
    // return an empty list.
    if (box.clickedButton() == index) {
      chosen = chooseIndexFiles(parent_);
    } else if (box.clickedButton() == folder) {
      const QString path = FileDialog::getExistingDirectory(parent_, "Import Folder");
      if (!path.isEmpty()) chosen = {path};
    } else {
      return {};
    }
    // No path came back from the second dialog, so the loop builds a fresh box.
    if (chosen.isEmpty()) continue;
    std::vector<std::string> paths;
    for (const QString& path : chosen) paths.push_back(path.toStdString());
    return paths;
  }
}

}  // namespace foliot::gui
