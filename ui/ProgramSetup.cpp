#include "ProgramSetup.h"

#include "LinkLabel.h"
#include "Pictures.h"

#include <QAccessible>
#include <QApplication>
#include <QFont>
#include <QStringList>

void SetUpProgram()
{
    // The pictures live in this static library, whose resource initialiser no linker keeps unasked.
    Q_INIT_RESOURCE(ui);

    QApplication::setWindowIcon(ProgramIcon());

    QAccessible::installFactory(LinkLabelAccessibleFactory);

    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}
