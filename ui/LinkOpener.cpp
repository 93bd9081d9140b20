#include "LinkOpener.h"

#include <QDesktopServices>

void TDesktopLinkOpener::Open(const QUrl& url)
{
    // Whether a handler took the address is the desktop's business; the About window stays as it is.
    QDesktopServices::openUrl(url);
}
