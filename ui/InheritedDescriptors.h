#pragma once

// What the program was started with beyond what it needs: the working folder and the descriptors
// of whatever started it. A process that outlives the program's window lets go of them, so that it
// keeps no medium busy (a USB stick the program was started from, a folder the shell was in).

// Notes the descriptors open when the program starts, past standard input, output and error. Called
// first in main, before anything of the program's own is open. The Wayland connection a compositor
// may hand over (WAYLAND_SOCKET) is the program's own, not noted.
void NoteInheritedDescriptors();

// Moves the working folder to "/", points standard input, output and error at /dev/null and closes
// the descriptors noted at the start that are still those inherited.
void LetGoOfInherited();
