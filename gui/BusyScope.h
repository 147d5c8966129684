#pragma once
// Windows that take no input while long work runs, and the wait cursor over them. They are
// given back when the scope ends, however it ends: a failure inside the work must not leave
// the program disabled for good.

#include <QPointer>
#include <QWidget>

#include <vector>

namespace foliot::gui {

class BusyScope {
 public:
  enum class Cursor { Wait, Unchanged };

  explicit BusyScope(std::vector<QWidget*> windows, Cursor cursor = Cursor::Wait);
  ~BusyScope();
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  // A window may go while the work runs (a compaction replaces the main window).
  std::vector<QPointer<QWidget>> windows_;
  bool cursor_;
};

}  // namespace foliot::gui
