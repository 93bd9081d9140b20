#pragma once

// COM on the calling thread, started the first time something needs it: screen readers' names for
// controls no label names, and the shell opening a link. Loading COM while the window opens would
// slow every start for the few runs that use it. False when COM cannot be used on the thread.
bool UseCom();
