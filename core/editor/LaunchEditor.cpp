/*
 * Splits the editor command, hands program, arguments and file to the launcher separately, and
 * turns a command that cannot be split or a failed start into one message and a false result.
 */
#include "core/editor/LaunchEditor.h"

#include "core/base/Basics.h"
#include "core/editor/CommandSplit.h"
#include "core/ports/EditorLauncher.h"
#include "core/ports/Messages.h"

namespace foliot {

bool launchEditor(const std::string& editorCommand, const std::string& file, EditorLauncher& launcher,
                  Messages& messages) {
  auto fail = [&](const std::string& reason) {
    std::string text = "The file editor could not be started: " + editorCommand;
    text += texts::kLineBreak;
    text += reason;
    messages.show({text, {}, MessageStyle::Exclamation});
    return false;
  };
  const auto words = splitCommandLine(editorCommand);
  if (!words) return fail("The command has an open quote or ends in a backslash.");
  std::string program;
  std::vector<std::string> arguments;
  // A blank command splits into no words: program then stays empty, and front() is not called on
  // an empty vector.
  if (!words->empty()) {
    program = words->front();
    arguments.assign(words->begin() + 1, words->end());
  }
  if (const auto error = launcher.start(program, arguments, file)) return fail(*error);
  return true;
}

}  // namespace foliot
