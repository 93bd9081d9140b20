#include "SettingsFiles.h"
#include "ClipboardKeeper.h"
#include "InheritedDescriptors.h"
#include "ProcessGuard.h"
#include "ProgramSetup.h"
#include "TerminationSignals.h"
#include "frmMain_U.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    KeepSecretsInProcess();
    if (IsClipboardKeeperRun(argc, argv))
        return RunClipboardKeeper(argc, argv);
    NoteInheritedDescriptors();
    QApplication app(argc, argv);
    SetUpProgram();

    frmMain = new TfrmMain(ProgramSettingsFiles());
    CloseWindowsOnTerminationSignals();
    frmMain->show();
    const int result = app.exec();
    delete frmMain;
    frmMain = nullptr;
    KeepClipboardAfterExit();
    return result;
}
