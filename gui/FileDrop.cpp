#include "gui/FileDrop.h"

#include "gui/TwipsWindow.h"

#include <QAbstractScrollArea>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QUrl>

#include <algorithm>

namespace foliot::gui {
namespace {

// The text field that receives drops through this widget: a line field itself, or the viewport
// of a text box.
bool isTextField(const QWidget* w) {
  if (qobject_cast<const QLineEdit*>(w)) return true;
  const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
  return area && area->viewport() == w &&
         (qobject_cast<const QPlainTextEdit*>(area) || qobject_cast<const QTextEdit*>(area));
}

}  // namespace

QStringList droppedFiles(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  QStringList paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) return {};
    paths << url.toLocalFile();
  }
  return paths;
}

bool carriesLocalFiles(const QMimeData* data) {
  if (!data || !data->hasUrls()) return false;
  const QList<QUrl> urls = data->urls();
  return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

FileDropToWindow::FileDropToWindow(QObject* parent) : QObject(parent) {}

bool FileDropToWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  auto* field = qobject_cast<QWidget*>(watched);
  if (!field || !isTextField(field)) return false;
  auto* window = qobject_cast<TwipsWindow*>(field->window());
  auto* drop = static_cast<QDropEvent*>(event);
  if (!window || !carriesLocalFiles(drop->mimeData())) return false;
  // As for a drop beside the field: the files are taken and imported; the field never sees them.
  const QStringList paths = droppedFiles(drop->mimeData());
  if (paths.isEmpty()) {
    drop->ignore();
    return true;
  }
  drop->acceptProposedAction();
  if (type == QEvent::Drop) emit window->filesDropped(paths);
  return true;
}

}  // namespace foliot::gui
