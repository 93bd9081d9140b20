// A bare Qt Widgets window of the main window's size and title: what any Qt window costs to start.
#include "bench_startup_probe.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Генератор паролей"));
    window.setFixedSize(526, 296);
    new TFirstPaintProbe(&window);
    window.show();
    return app.exec();
}
