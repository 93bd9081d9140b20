#include "Config.h"
#include "Fonts.h"
#include "frmMain_U.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(ui);
    QIcon icon;
    for (const char* file :
         {":/pictures/passgen-16.png", ":/pictures/passgen-32.png", ":/pictures/passgen-48.png"})
        icon.addFile(QString::fromLatin1(file));
    QApplication::setWindowIcon(icon);
    SubstituteWindowsFonts();

    frmMain = new TfrmMain(SettingsPathFor(QCoreApplication::applicationFilePath().toStdString()));
    frmMain->show();
    const int result = app.exec();
    delete frmMain;
    frmMain = nullptr;
    return result;
}
