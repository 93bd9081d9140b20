#pragma once

#include "LinkOpener.h"

#include <QUrl>

#include <vector>

// Keeps the addresses the program would have handed to the desktop.
class TRecordingLinkOpener final : public TLinkOpener {
public:
    void Open(const QUrl& url) override { opened.push_back(url); }
    std::vector<QUrl> opened;
};
