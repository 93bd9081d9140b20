// The yardstick for start-up: a bare Qt Widgets window of the main window's size and title. Given
// the argument "label", it also shows one line of text in the main window's font, which is what
// any window with text pays for fonts on top of a bare one.
#include "bench_startup_probe.h"

#include <QApplication>
#include <QLabel>

#include <cstring>

int main(int argc, char* argv[])
{
    const bool withLabel = argc > 1 && std::strcmp(argv[1], "label") == 0;
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Генератор паролей"));
    window.setFixedSize(526, 296);
    if (withLabel) {
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                                   QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
        auto* label = new QLabel(QStringLiteral("Генератор паролей"), &window);
        label->setFont(QFont(QStringLiteral("MS Sans Serif"), 8, QFont::Bold));
    }
    new TFirstPaintProbe(&window);
    window.show();
    return app.exec();
}
