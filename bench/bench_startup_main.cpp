// The program's start as main.cpp makes it, up to the main window's first paint. The settings file is
// the one named on the command line, which does not exist: every run reads a missing file.
#include "bench_startup_probe.h"

#include "ProgramSetup.h"
#include "frmMain_U.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    SetUpProgram();

    if (argc < 2)
        return 2;
    frmMain = new TfrmMain(std::filesystem::path(argv[1]));
    new TFirstPaintProbe(frmMain);
    frmMain->show();
    const int result = app.exec();
    delete frmMain;  // without closing: nothing is saved
    return result;
}
