#pragma once

// On X11 and Wayland the clipboard holds nothing of its own: the program that copied serves what
// it copied to whoever pastes, and once it has ended there is nothing to paste. The password this
// program copied outlives its window all the same: at the end, if the clipboard still holds it,
// the program starts itself again as the clipboard's keeper: windowless, apart from the terminal,
// on the X display the program is on, run from a copy of itself in memory, in the folder "/" and
// with nothing the program inherited, so that it keeps no medium busy. The keeper receives the
// password through a socket on its standard input, never on its command line or in its
// environment, offers it with the same secret marks, and once another program has taken the
// clipboard it wipes the password and ends.

// Called as the program ends, after its windows are gone: hands the clipboard to a keeper when the
// clipboard still holds a password this program put there. Returns once the keeper serves the
// clipboard, so it is never left without an owner, or has been given up on.
void KeepClipboardAfterExit();

// Whether this run of the program is the keeper: its arguments say so.
bool IsClipboardKeeperRun(int argc, char* argv[]);

// The keeper's whole run; returns its exit code.
int RunClipboardKeeper(int argc, char* argv[]);
