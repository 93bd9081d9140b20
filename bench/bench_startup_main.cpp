// The program's start as main.cpp makes it, up to the main window's first paint. The settings file
// lies in a fresh temporary folder, so every run reads a missing file and writes none.
#include "bench_startup_probe.h"

#include "ProgramSetup.h"
#include "frmMain_U.h"

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    SetUpProgram();

    const QTemporaryDir dir;
    frmMain = new TfrmMain(std::filesystem::path(dir.path().toStdString()) / "passgen.INI");
    new TFirstPaintProbe(frmMain);
    frmMain->show();
    const int result = app.exec();
    delete frmMain;  // without closing: nothing is saved
    return result;
}
