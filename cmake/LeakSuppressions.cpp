// Linked into the Linux program in sanitizer builds only. On a real display Qt's platform plugins
// keep objects of the system's libraries until the process ends: libdbus a buffer of the session
// bus's, and on Wayland libwayland-client the proxies of the data offers and sources the clipboard
// was served through, with what they hold. LeakSanitizer reports them at every exit of the program,
// as leaks that are neither ours nor ours to free.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n"
           "leak:libwayland-client.so\n"
           "leak:CopySecretToClipboard\n"
           "leak:QMimeData\n";
}
