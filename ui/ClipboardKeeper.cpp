#include "ClipboardKeeper.h"

#include "ClipboardTexts.h"
#include "InheritedDescriptors.h"
#include "SecretClipboard.h"
#include "SecureWipe.h"
#include "X11Display.h"

#include <QByteArray>
#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr char KeeperArgument[] = "--keep-clipboard";
// The name the keeper shows in ps, top and pgrep, whatever it runs from.
constexpr char ProgramName[] = "passgen";
// The keeper tells the program, one byte each, that it is ready to take the password, and that it
// has taken the clipboard.
constexpr char Ready = 'r';
constexpr char Taken = 't';
// How long the program waits for each: a keeper that has not started by then is given up on.
constexpr int KeeperPatienceMs = 10000;

class TDescriptor {
public:
    explicit TDescriptor(int fd = -1) : fd_(fd) {}
    ~TDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    int Get() const { return fd_; }
    int* Out() { return &fd_; }
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::send(fd, data, size, MSG_NOSIGNAL);
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Waits for the keeper's byte while the event loop runs, so that this program goes on serving the
// clipboard and learns when another program takes it. False when the keeper ended, said something
// else, or did not answer in time.
bool AwaitKeeper(int fd, char expected)
{
    QEventLoop loop;
    bool answered = false;
    QSocketNotifier notifier(fd, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &loop, [&] {
        char byte = 0;
        answered = ::read(fd, &byte, 1) == 1 && byte == expected;
        loop.quit();
    });
    QTimer::singleShot(KeeperPatienceMs, &loop, &QEventLoop::quit);
    loop.exec();
    return answered;
}

// The program's own executable copied into memory and sealed, for the keeper to run from: run from
// the program's file, the keeper would keep the medium that file is on busy as long as it lives (a
// USB stick could not be unmounted). -1 where the system allows no such copy.
int ExecutableInMemory()
{
    // MFD_EXEC (Linux 6.3, after some systems' headers): asked for, as systems that make memfds
    // not executable by default (vm.memfd_noexec = 1) require.
    constexpr unsigned Executable = 0x0010U;
    constexpr unsigned Flags = MFD_CLOEXEC | MFD_ALLOW_SEALING;
    TDescriptor copy(::memfd_create(ProgramName, Flags | Executable));
    if (copy.Get() < 0 && errno == EINVAL)  // an older kernel, whose memfds are all executable
        *copy.Out() = ::memfd_create(ProgramName, Flags);
    const TDescriptor program(::open("/proc/self/exe", O_RDONLY | O_CLOEXEC));
    struct stat file {};
    if (copy.Get() < 0 || program.Get() < 0 || ::fstat(program.Get(), &file) != 0)
        return -1;
    for (off_t copied = 0; copied < file.st_size;) {
        if (::sendfile(copy.Get(), program.Get(), &copied, static_cast<std::size_t>(file.st_size - copied)) <= 0)
            return -1;
    }
    if (::fcntl(copy.Get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0)
        return -1;
    return copy.Release();
}

// The keeper's side of the fork, up to its exec: only calls a child of a process with threads may
// make. It gets `socket` as its standard input and /dev/null as its output and errors, and nothing
// else of the program's: not the terminal, which it must not hold open, nor a descriptor the
// program inherited; the working folder "/"; its own session, which keeps the terminal's hang-up
// from it. It runs from `program` (the in-memory copy) where there is one and the system lets it,
// else from the program's file.
[[noreturn]] void BecomeKeeper(int socket, int program, char* const arguments[])
{
    constexpr int ProgramDescriptor = 3;
    ::setsid();
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // Both moved out of the way of the four descriptors the keeper is given.
    const int channel = ::fcntl(socket, F_DUPFD_CLOEXEC, ProgramDescriptor + 1);
    const int image = program >= 0 ? ::fcntl(program, F_DUPFD_CLOEXEC, ProgramDescriptor + 1) : -1;
    if (channel < 0 || ::dup2(channel, STDIN_FILENO) < 0)
        ::_exit(127);
    const int nothing = ::open("/dev/null", O_WRONLY);
    if (nothing < 0 || ::dup2(nothing, STDOUT_FILENO) < 0 || ::dup2(nothing, STDERR_FILENO) < 0 ||
        ::chdir("/") != 0)
        ::_exit(127);
    // The in-memory copy stays open up to the exec, which closes it.
    if (image >= 0)
        ::dup3(image, ProgramDescriptor, O_CLOEXEC);
    if (::close_range(image >= 0 ? ProgramDescriptor + 1 : ProgramDescriptor, ~0U, 0) != 0)
        ::_exit(127);
    if (image >= 0)
        ::fexecve(ProgramDescriptor, arguments, environ);
    ::execve("/proc/self/exe", arguments, environ);
    ::_exit(127);
}

// The program started again as the keeper, on the display this program is on, with `socket` as its
// standard input. A program on an X display whose name cannot be told starts none: a keeper on
// another display would overwrite that display's clipboard.
bool StartKeeper(int socket)
{
    const QByteArray display = ConnectedX11Display();
    if (display.isEmpty())
        return false;
    const TDescriptor program(ExecutableInMemory());
    char* const arguments[] = {const_cast<char*>(ProgramName),
                               const_cast<char*>(KeeperArgument),
                               const_cast<char*>("-platform"),
                               const_cast<char*>("xcb"),
                               const_cast<char*>("-display"),
                               const_cast<char*>(display.constData()),
                               nullptr};
    const pid_t keeper = ::fork();
    if (keeper == 0)
        BecomeKeeper(socket, program.Get(), arguments);
    return keeper > 0;
}

// Reads all the keeper is sent, growing its buffer without leaving a copy of the password behind.
std::vector<char> ReceiveAll(int fd)
{
    std::vector<char> received(256);
    std::size_t size = 0;
    for (;;) {
        if (size == received.size()) {
            std::vector<char> larger(received.size() * 2);
            std::memcpy(larger.data(), received.data(), size);
            SecureWipe(received.data(), received.size());
            received.swap(larger);
        }
        const ssize_t got = ::read(fd, received.data() + size, received.size() - size);
        if (got <= 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    SecureWipe(received.data() + size, received.size() - size);
    received.resize(size);
    return received;
}

// X11 lets any program take the clipboard: a keeper apart from this process takes it over.
void HandToKeeper(QClipboard& clipboard, const QMimeData& offered)
{
    TDescriptor socket;
    TDescriptor keeperEnd;
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return;
    *socket.Out() = pair[0];
    *keeperEnd.Out() = pair[1];
    if (!StartKeeper(keeperEnd.Get()))
        return;
    ::close(keeperEnd.Get());
    *keeperEnd.Out() = -1;

    // The user may have copied something else while the keeper started: then it keeps nothing.
    if (!AwaitKeeper(socket.Get(), Ready) || !clipboard.ownsClipboard() || clipboard.mimeData() != &offered)
        return;
    QByteArray password = offered.text().toUtf8();
    const bool sent = WriteAll(socket.Get(), password.constData(), static_cast<std::size_t>(password.size()));
    SecureWipe(password.data(), static_cast<std::size_t>(password.size()));
    if (!sent)
        return;
    ::shutdown(socket.Get(), SHUT_WR);
    AwaitKeeper(socket.Get(), Taken);
}

// Serves the clipboard until another program takes it, then wipes the password.
void ServeUntilTaken(QClipboard& clipboard, QString password)
{
    QEventLoop loop;
    QObject::connect(&clipboard, &QClipboard::changed, &loop, [&](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !clipboard.ownsClipboard())
            loop.quit();
    });
    if (clipboard.ownsClipboard())
        loop.exec();
    // The clipboard's own copy shares this one's characters: wiping them in place wipes both.
    SecureWipe(const_cast<QChar*>(password.constData()),
               static_cast<std::size_t>(password.size()) * sizeof(QChar));
}

// Wayland lets a program set the clipboard only while a window of its own has the focus, so a
// keeper started now could not. This process, its windows gone, serves on instead, as the keeper
// would: apart from the terminal, which may close, and out of the way of its output. It cannot
// leave its executable, but it leaves the working folder and what it inherited. Where the shell's
// prompt now waits for it and Ctrl+C would end it (it is the terminal's foreground job), it says so
// there first.
void KeepServing(QClipboard& clipboard, const QMimeData& offered)
{
    std::signal(SIGHUP, SIG_IGN);
    std::signal(SIGTERM, SIG_DFL);
    ::setsid();  // where the program is not a job of a shell's own
    // (tcgetpgrp fails on anything but the terminal of the program's own session.)
    if (::tcgetpgrp(STDERR_FILENO) == ::getpgrp())
        std::fprintf(stderr, "passgen: %.*s\n", static_cast<int>(ClipboardTexts::StillServing.size()),
                     ClipboardTexts::StillServing.data());
    LetGoOfInherited();
    ServeUntilTaken(clipboard, offered.text());
}

}  // namespace

void KeepClipboardAfterExit()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString platform = QGuiApplication::platformName();
    if (!clipboard->ownsClipboard())
        return;
    const QMimeData* offered = clipboard->mimeData();
    if (!offered || !IsMarkedSecret(*offered))
        return;
    if (platform == QLatin1String("xcb"))
        HandToKeeper(*clipboard, *offered);
    else if (platform.startsWith(QLatin1String("wayland")))
        KeepServing(*clipboard, *offered);
}

bool IsClipboardKeeperRun(int argc, char* argv[])
{
    return argc >= 2 && std::strcmp(argv[1], KeeperArgument) == 0;
}

int RunClipboardKeeper(int argc, char* argv[])
{
    // Run from a descriptor, the kernel names the process after its number; from /proc/self/exe, "exe".
    ::prctl(PR_SET_NAME, ProgramName, 0, 0, 0);
    // The keeper is no part of the desktop session, which has nothing to save or restore of it.
    qunsetenv("SESSION_MANAGER");
    QGuiApplication app(argc, argv);
    const char ready = Ready;
    if (!WriteAll(STDIN_FILENO, &ready, 1))
        return 1;
    std::vector<char> received = ReceiveAll(STDIN_FILENO);
    if (received.empty())
        return 0;
    QString password = QString::fromUtf8(received.data(), static_cast<qsizetype>(received.size()));
    SecureWipe(received.data(), received.size());

    CopySecretToClipboard(password);
    const char taken = Taken;
    WriteAll(STDIN_FILENO, &taken, 1);
    ::close(STDIN_FILENO);
    ServeUntilTaken(*QGuiApplication::clipboard(), std::move(password));
    return 0;
}
