#pragma once

// From the call on, SIGTERM and SIGHUP (the session ending, `kill`, the terminal going away) close
// the program's windows as the user closes them, so the settings are saved and no password stays
// in a window; the program then ends as usual. Any wait for a file another program holds gives up
// at once, that one in progress included. Call once, after the main window is made; a signal
// before that ends the program at once, with nothing of the user's yet to save.
void CloseWindowsOnTerminationSignals();
