#pragma once
// The imports of the File menu, offered in a box of their own when the catalogue has nothing to
// show yet: "&Import Index..." and "Import &Folder..." open their dialogs; Cancel chooses nothing.

#include "core/ports/ImportChooser.h"

class QWidget;

namespace foliot::gui {

class QtImportChooser : public ImportChooser {
 public:
  explicit QtImportChooser(QWidget* parent = nullptr) : parent_(parent) {}
  // A dialog cancelled comes back to the box, so a wrong button is no dead end either.
  std::vector<std::string> choose() override;

 private:
  QWidget* parent_;
};

}  // namespace foliot::gui
