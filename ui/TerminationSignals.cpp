#include "TerminationSignals.h"

#include "Patience.h"

#include <QApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler only writes a byte into this pair's one end; the event loop reads it at the other.
int wakeUp[2] = {-1, -1};

// A wait in progress on the window's thread (for a settings file another program holds) gives up at
// once, so the event loop gets to the wake-up without delay, and the close's save does not wait.
void OnTerminationSignal(int)
{
    StopWaiting();
    const int saved = errno;
    const char byte = 0;
    // A full socket already holds a wake-up that has not been read: nothing is lost.
    [[maybe_unused]] const ssize_t written = write(wakeUp[1], &byte, 1);
    errno = saved;
}

}  // namespace

void CloseWindowsOnTerminationSignals()
{
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, wakeUp) != 0) {
        std::fprintf(stderr, "passgen: SIGTERM and SIGHUP will end the program without saving: %s\n",
                     std::strerror(errno));
        return;
    }
    auto* notifier = new QSocketNotifier(wakeUp[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char bytes[16];
        while (read(wakeUp[0], bytes, sizeof bytes) > 0) {
        }
        QApplication::closeAllWindows();
    });

    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGHUP, SIGTERM}) {
        // A signal the program was started to ignore (`nohup passgen`) stays ignored.
        struct sigaction inherited {};
        sigaction(signal, nullptr, &inherited);
        if (inherited.sa_handler != SIG_IGN)
            sigaction(signal, &action, nullptr);
    }
}
