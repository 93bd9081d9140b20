// The yardstick for start-up: a bare Qt Widgets window of the main window's size and title that
// shows every caption the main window shows when it opens, as plain labels in the same two faces
// (the designed "MS Sans Serif" at 8 pt, bold and regular, resolved to the same installed family
// as the program resolves it). No window showing this text can start faster than this one.
#include "DesignedFace.h"
#include "bench_startup_probe.h"

#include <QApplication>
#include <QLabel>

namespace {

struct TCaption {
    const char* text;
    int x;
    int y;
    bool bold;
};

// Where the main window shows them.
constexpr TCaption Captions[] = {
    {"Настройки генерации", 16, 48, true},
    {"Количество букв", 16, 72, true},
    {"10", 140, 68, true},
    {"Автоматически копировать в буфер\nобмена", 284, 62, true},
    {"При генерации использовать", 16, 96, true},
    {"Цифры (0...9)", 58, 122, true},
    {"Буквы латинского алфавита", 58, 154, true},
    {"Буквы руского алфавита", 290, 154, true},
    {"ПРОПИСНЫЕ (ABCDEF...)", 82, 186, true},
    {"ПРОПИСНЫЕ (АБВГД...)", 322, 186, true},
    {"строчные (abcdef...)", 82, 210, true},
    {"строчные (абвгд...)", 322, 210, true},
    {"О программе", 32, 267, true},
    {"Стойкость: 59 бит (слабый)", 136, 267, false},
    {"Генерировать пароль", 352, 264, true},
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    SubstituteDesignedFace();
    QWidget window;
    window.setWindowTitle(QStringLiteral("Генератор паролей"));
    window.setFixedSize(526, 296);
    window.setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    QFont bold = window.font();
    bold.setBold(true);
    for (const TCaption& caption : Captions) {
        auto* label = new QLabel(QString::fromUtf8(caption.text), &window);
        if (caption.bold)
            label->setFont(bold);
        label->move(caption.x, caption.y);
    }
    new TFirstPaintProbe(&window);
    window.show();
    return app.exec();
}
