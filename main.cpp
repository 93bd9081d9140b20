#include "Config.h"
#include "ProcessGuard.h"
#include "ProgramSetup.h"
#include "frmMain_U.h"

#include <QApplication>
#include <QFile>

int main(int argc, char* argv[])
{
    KeepSecretsInProcess();
    QApplication app(argc, argv);
    SetUpProgram();

    // The path in the file system's own bytes: a folder name that is not UTF-8 must survive.
    const QByteArray executable = QFile::encodeName(QCoreApplication::applicationFilePath());
    frmMain = new TfrmMain(SettingsPathFor(executable.toStdString()));
    frmMain->show();
    const int result = app.exec();
    delete frmMain;
    frmMain = nullptr;
    return result;
}
