#pragma once

#include <QString>

// Puts a password on the clipboard as text, marked the way password managers mark theirs, so that
// clipboard managers and the system's clipboard history leave it out.
void CopySecretToClipboard(const QString& password);
