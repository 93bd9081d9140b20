#include "ProcessGuard.h"

#include <sys/prctl.h>
#include <sys/resource.h>

void KeepSecretsInProcess()
{
    // Both limits at 0: the hard one too, so nothing later in the process can raise the soft one.
    // Lowering a limit is always allowed.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // Not dumpable: no core even where the core pattern pipes dumps to a collector that ignores the
    // limit, and only a privileged process may ptrace this one or read its /proc/<pid>/mem. The
    // process itself keeps reading its own /proc/self entries, /proc/self/exe among them.
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}
