#pragma once
// Files dropped anywhere on a FOLIOT window are imported, also where they land on a text field:
// a field would otherwise take the file's address as typed text (and Notes would save it).
// Only a drop of text puts text into a field.

#include <QObject>
#include <QStringList>

class QMimeData;

namespace foliot::gui {

// The local files that a drop carries, in the order dropped; empty when it carries anything else,
// which is refused whole.
QStringList droppedFiles(const QMimeData* data);
// True when a drop carries files of this computer, which no field takes as text.
bool carriesLocalFiles(const QMimeData* data);

// Installed once on the application; it hands drops of files on the text fields of FOLIOT's
// windows to the window, which imports them.
class FileDropToWindow : public QObject {
  Q_OBJECT
 public:
  explicit FileDropToWindow(QObject* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace foliot::gui
