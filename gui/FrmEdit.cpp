#include "gui/FrmEdit.h"

#include "core/Workspace.h"
#include "core/settings/EditorSetting.h"
#include "gui/Twips.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace foliot::gui {

FrmEdit::FrmEdit(Workspace& ws, QWidget* mainWindow) : QDialog(mainWindow), ws_(ws) {
  setObjectName("frmEdit");
  setWindowTitle("Enter File Editor Command");
  setModal(true);
  QPalette grey = palette();
  grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
  setPalette(grey);
  setAutoFillBackground(true);

  auto* label = new QLabel(
      "Enter a fully qualified path to the file editor you would like to use when a non-index file "
      "is retrieved:",
      this);
  label->setObjectName("Label1");
  label->setWordWrap(true);
  label->setGeometry(twipsRect(120, 60, 4455, 555, this));
  // A font whose lines are taller than the design's pushes the field and the buttons down.
  const int grown = std::max(0, label->heightForWidth(label->width()) - label->height());
  label->resize(label->width(), label->height() + grown);
  const QPoint below(0, grown);
  auto* panel = new QFrame(this);
  panel->setObjectName("Panel3D1");
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setGeometry(twipsRect(120, 660, 4515, 435, this).translated(below));
  txtEditor_ = new QLineEdit(panel);
  txtEditor_->setObjectName("txtEditor");
  txtEditor_->setGeometry(twipsRect(75, 75, 4365, 285, this));
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("Command3D2");
  ok->setGeometry(twipsRect(3780, 1140, 795, 375, this).translated(below));
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("Command3D1");
  cancel->setGeometry(twipsRect(2940, 1140, 795, 375, this).translated(below));
  setTabOrder(txtEditor_, ok);
  setTabOrder(ok, cancel);
  connect(ok, &QPushButton::clicked, this, &FrmEdit::store);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  txtEditor_->setText(QString::fromStdString(readEditorSetting(ws_.catalogue->db())));
  // The design size is the room the controls need: the window system's title bar and borders
  // go around it, or the buttons would be cut off under a tall title bar.
  resize(toPixels(4695, this), toPixels(1605, this) + grown);
  move(mainWindow->frameGeometry().topLeft() + QPoint(toPixels(2000, this), toPixels(2000, this)));
}

void FrmEdit::store() {
  const std::string command = txtEditor_->text().toStdString();
  storeEditorSetting(ws_.catalogue->db(), command);
  ws_.startup.editorCommand = command;
  accept();
}

}  // namespace foliot::gui
