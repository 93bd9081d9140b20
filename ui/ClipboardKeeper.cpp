#include "ClipboardKeeper.h"

#include "SecretClipboard.h"
#include "SecureWipe.h"

#include <QByteArray>
#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr char KeeperArgument[] = "--keep-clipboard";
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

// The program started again as the keeper, its standard input one end of `socket`, its output
// and errors thrown away: it outlives the terminal, which it must not hold open. Its own session
// keeps the terminal's hang-up from it.
bool StartKeeper(int socket)
{
    const QByteArray program = QCoreApplication::arguments().value(0).toLocal8Bit();
    const QByteArray platform = QGuiApplication::platformName().toLocal8Bit();
    char* const arguments[] = {const_cast<char*>(program.constData()), const_cast<char*>(KeeperArgument),
                               const_cast<char*>("-platform"), const_cast<char*>(platform.constData()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_adddup2(&actions, socket, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
    pid_t keeper = 0;
    const bool started = posix_spawn(&keeper, "/proc/self/exe", &actions, &attributes, arguments, environ) == 0;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return started;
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
// would: apart from the terminal, which may close, and out of the way of its output.
void KeepServing(QClipboard& clipboard, const QMimeData& offered)
{
    std::signal(SIGHUP, SIG_IGN);
    std::signal(SIGTERM, SIG_DFL);
    ::setsid();  // where the program is not a job of a shell's own
    const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nothing >= 0) {
        for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(nothing, fd);
        ::close(nothing);
    }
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
