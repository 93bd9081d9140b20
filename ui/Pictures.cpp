#include "Pictures.h"

#include <QImageReader>
#include <QPixmap>

namespace {

QPixmap ReadPicture(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

}  // namespace

QIcon ProgramIcon()
{
    QIcon icon;
    for (const char* path :
         {":/pictures/passgen-16.png", ":/pictures/passgen-32.png", ":/pictures/passgen-48.png"})
        icon.addPixmap(ReadPicture(QString::fromLatin1(path)));
    return icon;
}

// The key is drawn at each DPI step's size, so the button shows it sharp at any device pixel ratio.
QIcon GenerateIcon()
{
    QIcon icon;
    for (int size : {16, 20, 24, 28, 32, 40, 48}) {
        const QString number = QString::number(size);
        icon.addPixmap(ReadPicture(QStringLiteral(":/pictures/generate-%1.png").arg(number)));
        icon.addPixmap(ReadPicture(QStringLiteral(":/pictures/generate-disabled-%1.png").arg(number)),
                       QIcon::Disabled);
    }
    return icon;
}
