#pragma once

#include <QUrl>

// Hands an address to whatever opens it: the desktop in the program, a recorder in tests.
class TLinkOpener {
public:
    virtual ~TLinkOpener() = default;
    virtual void Open(const QUrl& url) = 0;
};

// The desktop's default handler: the browser for a web address, the mail program for "Mailto:".
class TDesktopLinkOpener final : public TLinkOpener {
public:
    void Open(const QUrl& url) override;
};
