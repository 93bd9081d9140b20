#include "SecretClipboard.h"

#include <QGuiApplication>
#include <QMimeData>

namespace {

#if defined(Q_OS_WIN)
const QString MarkFormat = QStringLiteral("ExcludeClipboardContentFromMonitorProcessing");
#elif defined(Q_OS_MACOS)
const QString MarkFormat = QStringLiteral("application/x-nspasteboard-concealed-type");
#else
const QString MarkFormat = QStringLiteral("x-kde-passwordManagerHint");
#endif

}  // namespace

bool CopySecretToClipboard(const QString& password, QClipboard::Mode mode)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    auto* data = new QMimeData;
    data->setText(password);
#if defined(Q_OS_WIN)
    const QByteArray zero(4, '\0');
    data->setData(MarkFormat, zero);
    data->setData(QStringLiteral("CanIncludeInClipboardHistory"), zero);
    data->setData(QStringLiteral("CanUploadToCloudClipboard"), zero);
#elif defined(Q_OS_MACOS)
    data->setData(MarkFormat, QByteArray());
#else
    data->setData(MarkFormat, QByteArrayLiteral("secret"));
#endif
    clipboard->setMimeData(data, mode);  // the clipboard takes ownership
    return true;
}

bool IsMarkedSecret(const QMimeData& data)
{
    return data.hasFormat(MarkFormat);
}
