#pragma once
// "&Import Index...": the open dialog for one or more listings, offering the names that index
// files go by first, and starting in the folder that the last import came from.

#include <QString>
#include <QStringList>

class QWidget;

namespace foliot::gui {

// "Index files (...)" with the names the listing readers know, then "All files (*)".
QString indexFileFilters();

// The files chosen, in the order the dialog gave them; none when the user cancelled.
QStringList chooseIndexFiles(QWidget* parent);

// The folder the dialog starts in: that of the files chosen last, kept in the user's settings
// file, since the catalogue's settings row has no place for it.
QString lastIndexFolder();

}  // namespace foliot::gui
