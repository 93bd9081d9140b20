// A session's save-point saves the settings and the program goes on; the session ending, by the
// session manager or by a signal, closes the main window as the user closes it: the settings are
// saved and the password leaves the window.
#include "MainWindowFixture.h"

#include <QGuiApplication>
#include <QProcess>
#include <QSessionManager>
#include <QTimer>

#include <csignal>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>

#include <sys/types.h>

namespace {

class SessionEndTest : public MainWindowTest {
protected:
    void OpenWithAPassword()
    {
        WriteSettings("[Checked]\nSpinEdit1=17\n");
        Open();
        QTest::mouseClick(Control<QPushButton>("BitBtn1"), Qt::LeftButton);
        ASSERT_EQ(Password().size(), 17);
    }

    void SavePoint()
    {
        auto* manager = qGuiApp->findChild<QSessionManager*>();
        ASSERT_NE(manager, nullptr);
        emit qGuiApp->commitDataRequest(*manager);
    }

    void ExpectSaved()
    {
        const std::string saved = ReadSettings();
        EXPECT_NE(saved.find("SpinEdit1=17\n"), std::string::npos) << saved;
        EXPECT_NE(saved.find("[Form]\nTop="), std::string::npos) << saved;
    }

    void ExpectClosedAndSaved()
    {
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(Password().isEmpty());
        ExpectSaved();
        EXPECT_TRUE(reporter.reports.empty());
    }
};

// The session manager asks every program to save its data at each of its save-points: before a
// log-out, but also when the user saves the session, and the session may go on after either.
TEST_F(SessionEndTest, ASavePointSavesAndTheWindowStaysOpen)
{
    OpenWithAPassword();
    SavePoint();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Password().size(), 17);
    ExpectSaved();
    EXPECT_TRUE(reporter.reports.empty());
}

// Settings saved and not changed since are not written again, at the next save-point nor at the
// close: the file, replaced in between, stays as it is.
TEST_F(SessionEndTest, WhatASavePointSavedIsNotWrittenAgain)
{
    OpenWithAPassword();
    SavePoint();
    WriteSettings("; replaced\n");
    SavePoint();
    EXPECT_EQ(ReadSettings(), "; replaced\n");
    window->close();
    EXPECT_EQ(ReadSettings(), "; replaced\n");
}

TEST_F(SessionEndTest, AChangeAfterASavePointIsSavedAtTheClose)
{
    OpenWithAPassword();
    SavePoint();
    ClickBox("cb_RusAlf");
    window->close();
    const std::string saved = ReadSettings();
    EXPECT_NE(saved.find("cb_RusAlf=1\n"), std::string::npos) << saved;
}

// A log-out: the save-point, then the session manager's last word, which Qt hands the application
// as a quit event.
TEST_F(SessionEndTest, ALogOutSavesAtTheSavePointAndClosesTheWindowAtTheEnd)
{
    OpenWithAPassword();
    SavePoint();
    EXPECT_TRUE(window->isVisible());
    QTimer::singleShot(0, qApp, [] {
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(qApp, &quit);
    });
    QApplication::exec();
    ExpectClosedAndSaved();
}

// The session manager lets no program talk to the user here (as this platform's does not): a failed
// save shows nothing that would hold the session's save up, and its cause goes to standard error.
TEST_F(SessionEndTest, AFailedSaveAtASavePointWithoutLeaveToAskIsOnlyLogged)
{
    OpenWithAPassword();
    std::filesystem::remove(settingsFile);
    std::filesystem::create_directory(settingsFile);  // a folder where the file should be
    ::testing::internal::CaptureStderr();
    SavePoint();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(reporter.reports.empty());
    EXPECT_NE(log.find("cannot save the settings"), std::string::npos) << log;
    EXPECT_TRUE(window->isVisible());
}

// The session manager's last word makes the application quit, which closes its windows first.
TEST_F(SessionEndTest, TheApplicationQuittingClosesTheWindow)
{
    OpenWithAPassword();
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QApplication::exec();
    ExpectClosedAndSaved();
}

// Whether `signal` is in the process's set of signals of the given kind ("SigCgt:" caught,
// "SigIgn:" ignored).
bool InSignalSet(qint64 process, const std::string& kind, int signal)
{
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(kind, 0) == 0)
            return (std::stoull(line.substr(kind.size()), nullptr, 16) >> (signal - 1) & 1) != 0;
    }
    return false;
}

bool CatchesSignal(qint64 process, int signal)
{
    return InSignalSet(process, "SigCgt:", signal);
}

// The program itself, started from a copy in a fresh folder with its settings file beside it.
class ProgramProcessTest : public ::testing::Test {
protected:
    // Starts the program and waits until its window is up, which is when it takes SIGTERM over,
    // the last of its signals.
    void Start(QProcess& process, std::function<void()> inChild = {})
    {
        const std::filesystem::path program = folder / "passgen";
        std::filesystem::copy_file(PASSGEN_PROGRAM, program);
        std::ofstream(folder / "passgen.INI", std::ios::binary) << "[Checked]\r\nSpinEdit1=17\r\n";
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        if (inChild)
            process.setChildProcessModifier(inChild);
        process.start(QString::fromStdString(program.string()), {});
        ASSERT_TRUE(process.waitForStarted(30000)) << process.errorString().toStdString();
        for (int tries = 0; tries < 600 && !CatchesSignal(process.processId(), SIGTERM); ++tries) QTest::qWait(50);
        ASSERT_TRUE(CatchesSignal(process.processId(), SIGTERM));
    }

    QTemporaryDir dir;
    std::filesystem::path folder{dir.path().toStdString()};
};

class TerminationSignalTest : public ProgramProcessTest, public ::testing::WithParamInterface<int> {};

TEST_P(TerminationSignalTest, ClosesTheWindowAndTheProgramEndsHavingSaved)
{
    QProcess process;
    Start(process);
    ASSERT_TRUE(CatchesSignal(process.processId(), GetParam()));

    ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), GetParam()), 0);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const std::string saved = ReadFile(folder / "passgen.INI");
    EXPECT_NE(saved.find("SpinEdit1=17\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("[Form]\r\nTop="), std::string::npos) << saved;
    EXPECT_NE(saved.find("cb_Namber=1\r\n"), std::string::npos) << saved;
}

// Started with SIGHUP ignored, as `nohup passgen &` starts it, the program outlives its terminal.
TEST_F(ProgramProcessTest, AnIgnoredHangUpStaysIgnored)
{
    QProcess process;
    Start(process, [] { std::signal(SIGHUP, SIG_IGN); });
    EXPECT_TRUE(InSignalSet(process.processId(), "SigIgn:", SIGHUP));
    ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGHUP), 0);
    // Still running: a process id of 0 would send the signal to this whole process group.
    ASSERT_FALSE(process.waitForFinished(500));
    ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGTERM), 0);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignalTest, ::testing::Values(SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == SIGTERM ? std::string("SIGTERM") : std::string("SIGHUP");
                         });

}  // namespace
