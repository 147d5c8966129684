#pragma once
// The dialog in which the user types the editor command; OK stores it at once.

#include <QDialog>

class QLineEdit;

namespace foliot {
struct Workspace;
}

namespace foliot::gui {

class FrmEdit : public QDialog {
  Q_OBJECT
 public:
  // Opens 2000 twips right of and below the main window's top-left corner.
  FrmEdit(Workspace& ws, QWidget* mainWindow);

  QLineEdit* editorField() const { return txtEditor_; }

 private:
  void store();

  Workspace& ws_;
  QLineEdit* txtEditor_;
};

}  // namespace foliot::gui
