#pragma once

#include <QClipboard>
#include <QString>

class QMimeData;

// Puts a password on the clipboard, or on the selection X11 and Wayland paste with the middle
// button, as text, marked the way password managers mark theirs, so that clipboard managers and
// the system's clipboard history leave it out. Returns false only when Qt gives no clipboard, which
// it does without an application object; on X11 and Wayland a program takes the clipboard over at
// once, nobody can hold it against it.
bool CopySecretToClipboard(const QString& password, QClipboard::Mode mode = QClipboard::Clipboard);

// Whether clipboard data carries the marks CopySecretToClipboard puts on it.
bool IsMarkedSecret(const QMimeData& data);
