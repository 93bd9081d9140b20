#pragma once

// Keeps the passwords this process shows and copies inside it: a crash leaves no core file or
// error report with them on disk, and, where the system allows it, other programs of the same user
// cannot attach to the process and read its memory. Called first thing in main(), before anything
// holds a secret; it changes only this process, and nothing in it can fail in a way worth stopping
// the program for.
void KeepSecretsInProcess();
