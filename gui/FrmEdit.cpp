#include "gui/FrmEdit.h"

#include "core/Workspace.h"
#include "core/settings/EditorSetting.h"
#include "gui/Twips.h"
#include "gui/TwipsWindow.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace foliot::gui {

FrmEdit::FrmEdit(Workspace& ws, QWidget* mainWindow) : QDialog(mainWindow), ws_(ws) {
  setObjectName("frmEdit");
  setWindowTitle("Enter File Editor Command");
  setModal(true);
  QPalette grey = palette();
  grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
  setPalette(grey);
  setAutoFillBackground(true);

  auto* label = new QLabel("Enter a fully qualified path to the file editor you would like to use when a non-index file "
                           "is retrieved:", this);
  label->setObjectName("Label1");
  label->setWordWrap(true);
  label->setGeometry(twipsRect(120, 60, 4455, 555, this));
  auto* panel = new QFrame(this);
  panel->setObjectName("Panel3D1");
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setGeometry(twipsRect(120, 660, 4515, 435, this));
  txtEditor_ = new QLineEdit(panel);
  txtEditor_->setObjectName("txtEditor");
  txtEditor_->setGeometry(twipsRect(75, 75, 4365, 285, this));
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("Command3D2");
  ok->setGeometry(twipsRect(3780, 1140, 795, 375, this));
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("Command3D1");
  cancel->setGeometry(twipsRect(2940, 1140, 795, 375, this));
  setTabOrder(txtEditor_, ok);
  setTabOrder(ok, cancel);
  connect(ok, &QPushButton::clicked, this, &FrmEdit::store);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  txtEditor_->setText(QString::fromStdString(readEditorSetting(ws_.catalogue->db())));
  const QSize frame = frameExtent(mainWindow);
  resize(toPixels(4695, this) - frame.width(), toPixels(1605, this) - frame.height());
  move(mainWindow->frameGeometry().topLeft() + QPoint(toPixels(2000, this), toPixels(2000, this)));
}

void FrmEdit::store() {
  const std::string command = txtEditor_->text().toStdString();
  storeEditorSetting(ws_.catalogue->db(), command);
  ws_.startup.editorCommand = command;
  accept();
}

}  // namespace foliot::gui
