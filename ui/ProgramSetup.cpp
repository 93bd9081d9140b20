#include "ProgramSetup.h"

#include "LinkLabel.h"

#include <QAccessible>
#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QStringList>

void SetUpProgram()
{
    // The pictures live in this static library, whose resource initialiser no linker keeps unasked.
    Q_INIT_RESOURCE(ui);

    QIcon icon;
    for (const char* file :
         {":/pictures/passgen-16.png", ":/pictures/passgen-32.png", ":/pictures/passgen-48.png"})
        icon.addFile(QString::fromLatin1(file));
    QApplication::setWindowIcon(icon);

    QAccessible::installFactory(LinkLabelAccessibleFactory);

    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}
