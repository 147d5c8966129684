#pragma once
// Message boxes on screen; a message without a title shows the program's name.

#include "core/ports/Messages.h"

class QWidget;

namespace foliot::gui {

class QtMessages : public Messages {
 public:
  explicit QtMessages(QWidget* parent = nullptr) : parent_(parent) {}
  void show(const Message& message) override;
  bool ask(const Message& question) override;

 private:
  QWidget* parent_;
};

}  // namespace foliot::gui
