#pragma once
// Ends the program in order when its display goes away (see display_loss.cpp).
#include "shell/gtk/impl.h"

namespace tamrix::shell::gtk {

// Once the display is open and the loop about to run: a lost display then
// hands RunEvent::DisplayLost to the program and ends the process.
void watch_display_loss(GtkShell::Impl& impl);

}  // namespace tamrix::shell::gtk
