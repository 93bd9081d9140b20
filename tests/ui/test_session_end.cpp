// The session ending, by the session manager or by a signal, closes the main window as the user
// closes it: the settings are saved and the password leaves the window.
#include "MainWindowFixture.h"

#include <QGuiApplication>
#include <QProcess>
#include <QSessionManager>
#include <QTimer>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/types.h>

namespace {

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

class SessionEndTest : public MainWindowTest {
protected:
    void OpenWithAPassword()
    {
        WriteSettings("[Checked]\nSpinEdit1=17\n");
        Open();
        QTest::mouseClick(Control<QPushButton>("BitBtn1"), Qt::LeftButton);
        ASSERT_EQ(Password().size(), 17);
    }

    void ExpectClosedAndSaved()
    {
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(Password().isEmpty());
        const std::string saved = ReadFile(settingsFile);
        EXPECT_NE(saved.find("SpinEdit1=17\n"), std::string::npos) << saved;
        EXPECT_NE(saved.find("[Form]\nTop="), std::string::npos) << saved;
        EXPECT_TRUE(reporter.reports.empty());
    }
};

// Before a log-off the session manager asks every program to save its data.
TEST_F(SessionEndTest, TheSessionManagersRequestClosesTheWindow)
{
    OpenWithAPassword();
    auto* manager = qGuiApp->findChild<QSessionManager*>();
    ASSERT_NE(manager, nullptr);
    emit qGuiApp->commitDataRequest(*manager);
    ExpectClosedAndSaved();
}

// The session manager's last word makes the application quit, which closes its windows first.
TEST_F(SessionEndTest, TheApplicationQuittingClosesTheWindow)
{
    OpenWithAPassword();
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QApplication::exec();
    ExpectClosedAndSaved();
}

bool CatchesSignal(qint64 process, int signal)
{
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0;
    }
    return false;
}

// The program itself, started from a copy in a fresh folder with its settings file beside it.
class TerminationSignalTest : public ::testing::TestWithParam<int> {
protected:
    QTemporaryDir dir;
    std::filesystem::path folder{dir.path().toStdString()};
};

TEST_P(TerminationSignalTest, ClosesTheWindowAndTheProgramEndsHavingSaved)
{
    const std::filesystem::path program = folder / "passgen";
    std::filesystem::copy_file(PASSGEN_PROGRAM, program);
    std::ofstream(folder / "passgen.INI", std::ios::binary) << "[Checked]\r\nSpinEdit1=17\r\n";

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(QString::fromStdString(program.string()), {});
    ASSERT_TRUE(process.waitForStarted(30000)) << process.errorString().toStdString();
    // The program takes the signals over once its window is up; until then they end it at once.
    for (int tries = 0; tries < 600 && !(CatchesSignal(process.processId(), SIGTERM) &&
                                         CatchesSignal(process.processId(), SIGHUP));
         ++tries)
        QTest::qWait(50);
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

INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignalTest, ::testing::Values(SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == SIGTERM ? std::string("SIGTERM") : std::string("SIGHUP");
                         });

}  // namespace
