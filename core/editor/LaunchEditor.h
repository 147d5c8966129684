#pragma once
// Starts the user's editor on a file and returns at once; a failed start is told to the user.

#include <string>

namespace foliot {

class EditorLauncher;
class Messages;

// The editor command gives program and arguments; the file goes as one argument of its own,
// so no file name can run anything. An empty command opens the file with the desktop's
// default application. false when nothing could be started.
bool launchEditor(const std::string& editorCommand, const std::string& file, EditorLauncher& launcher,
                  Messages& messages);

}  // namespace foliot
