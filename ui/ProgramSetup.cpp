#include "ProgramSetup.h"

#include "LinkLabel.h"
#include "Pictures.h"

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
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

TDesignedFontScope::TDesignedFontScope() : saved_(QGuiApplication::font())
{
    QFont designed(QStringLiteral("MS Sans Serif"), 8);
    // QGuiApplication's, not QApplication's: that one would also drop the fonts the platform gives
    // particular kinds of widget (menus, tool tips).
    QGuiApplication::setFont(designed.resolve(saved_));
}

TDesignedFontScope::~TDesignedFontScope()
{
    QGuiApplication::setFont(saved_);
}
