#pragma once
// The end of a run that its user did not ask for (SIGTERM, a logout): no modal dialog may keep
// the program waiting. Those open now close as their Cancel or No would close them; a message
// shown later goes to the standard error output and a question is answered No.

namespace foliot::gui {

void endModalDialogs();
bool modalDialogsEnded();

}  // namespace foliot::gui
