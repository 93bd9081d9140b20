#include "ProgramSetup.h"

#include "AppInfo.h"
#include "DesignedFace.h"
#include "LinkLabel.h"
#include "Pictures.h"

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>

void SetUpProgram()
{
    // The pictures live in this static library, whose resource initialiser no linker keeps unasked.
    Q_INIT_RESOURCE(ui);

    QApplication::setWindowIcon(ProgramIcon());
    // On Wayland this is the window's app id, by which GNOME and KDE find the installed desktop
    // entry, its name and its icon. (X11 docks match the window's class, "passgen", instead.)
    QGuiApplication::setDesktopFileName(QString::fromUtf8(AppInfo::AppId));

    QAccessible::installFactory(LinkLabelAccessibleFactory);

    SubstituteDesignedFace();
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
