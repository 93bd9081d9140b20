// The controls yardstick for start-up: the main window's form as uic builds it from
// ui/frmMain_U.ui, with the program's own widget classes replaced by the Qt classes they extend
// (bench/plain_form.py, at build time), and the designed face resolved as the program resolves it.
// No settings, no logic, no pictures: no window showing these controls can start faster.
#include "DesignedFace.h"
#include "bench_startup_probe.h"
#include "ui_frmMain_plain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    SubstituteDesignedFace();
    QWidget window;
    Ui::TfrmMain form;
    form.setupUi(&window);
    window.setFixedSize(window.size());
    new TFirstPaintProbe(&window);
    window.show();
    return app.exec();
}
