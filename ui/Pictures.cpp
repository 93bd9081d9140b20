#include "Pictures.h"

#include <QImageReader>
#include <QPixmap>

namespace {

QPixmap ReadPicture(const char* path)
{
    QImageReader reader(QString::fromLatin1(path), "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

}  // namespace

QIcon ProgramIcon()
{
    QIcon icon;
    for (const char* path :
         {":/pictures/passgen-16.png", ":/pictures/passgen-32.png", ":/pictures/passgen-48.png"})
        icon.addPixmap(ReadPicture(path));
    return icon;
}

QIcon GenerateIcon()
{
    QIcon icon(ReadPicture(":/pictures/generate.png"));
    icon.addPixmap(ReadPicture(":/pictures/generate-disabled.png"), QIcon::Disabled);
    return icon;
}
