#pragma once
// Message boxes, as the core asks for them; the gui shows them, tests script them.

#include <string>

namespace foliot {

enum class MessageStyle { Ok, YesNo, Exclamation };

struct Message {
  std::string text;
  std::string title;  // empty: the program's name
  MessageStyle style = MessageStyle::Ok;
};

class Messages {
 public:
  virtual ~Messages() = default;
  virtual void show(const Message& message) = 0;
  // A Yes/No question; true for Yes.
  virtual bool ask(const Message& question) = 0;
};

}  // namespace foliot
