// _FORTIFY_SOURCE leaves a mark in a program only where it replaces a call whose buffer size the
// compiler knows, and the program makes no such call; so this is compiled with the program's flags,
// and the build fails when they lose it.
#if !defined(_FORTIFY_SOURCE) || _FORTIFY_SOURCE < 2
#error "_FORTIFY_SOURCE is not in the build's flags (cmake/Hardening.cmake)"
#endif
