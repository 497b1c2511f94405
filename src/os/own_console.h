// On Windows a console program opened from the desktop (a double click in Explorer, a shortcut)
// is given a console of its own, which would only stand empty beside the launcher's window. Started
// from a console (cmd, PowerShell), it shares that console with the shell and keeps it.
#pragma once

namespace host {

// When the program is the only one on its console, lets the console go (its window closes) and
// points standard output and error at nothing, as a desktop program's are: what must be seen
// then is shown in the window or in a message box. Whether it let a console go (never, on other
// systems).
bool LeaveOwnConsole();

}  // namespace host
