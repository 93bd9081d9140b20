#include "SecretClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

bool CopySecretToClipboard(const QString& password)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    auto* data = new QMimeData;
    data->setText(password);
#if defined(Q_OS_WIN)
    const QByteArray zero(4, '\0');
    data->setData(QStringLiteral("ExcludeClipboardContentFromMonitorProcessing"), zero);
    data->setData(QStringLiteral("CanIncludeInClipboardHistory"), zero);
    data->setData(QStringLiteral("CanUploadToCloudClipboard"), zero);
#elif defined(Q_OS_MACOS)
    data->setData(QStringLiteral("application/x-nspasteboard-concealed-type"), QByteArray());
#else
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
#endif
    clipboard->setMimeData(data);  // the clipboard takes ownership
    return true;
}
