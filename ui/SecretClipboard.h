#pragma once

#include <QString>

// Puts a password on the clipboard as text, marked the way password managers mark theirs, so that
// clipboard managers and the system's clipboard history leave it out. Returns false only when Qt
// gives no clipboard, which it does without an application object; on X11 and Wayland a program
// takes the clipboard over at once, nobody can hold it against it.
bool CopySecretToClipboard(const QString& password);
