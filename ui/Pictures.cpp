#include "Pictures.h"

#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <array>
#include <set>
#include <utility>

namespace {

QPixmap ReadPicture(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

// The key is drawn at each DPI step's size, so the button shows it sharp at any device pixel ratio;
// a picture is read the first time its size is asked for, so a start reads only those of the
// device pixel ratio in use.
class TKeyPictures : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Read(rect.size() * painter->device()->devicePixelRatio(), mode);
        read_.paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        return size.boundedTo(QSize(Sizes.back(), Sizes.back()));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        Read(size, mode);
        return read_.pixmap(size, 1.0, mode, state);
    }

    // Qt before 6.8 asks for the size in device pixels, later ones for the size the picture is
    // shown at.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        return pixmap(size * scale, mode, state);
#else
        Q_UNUSED(scale);
        return pixmap(size, mode, state);
#endif
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int size : Sizes) sizes.append(QSize(size, size));
        return sizes;
    }

    QIconEngine* clone() const override
    {
        return new TKeyPictures(*this);
    }

private:
    static constexpr std::array Sizes{16, 20, 24, 28, 32, 40, 48};

    // Reads the smallest picture at least `pixels` large (or the largest), greyed for the disabled
    // button and plain otherwise, unless it has been read.
    void Read(const QSize& pixels, QIcon::Mode mode)
    {
        const bool greyed = mode == QIcon::Disabled;
        const int wanted = std::max(pixels.width(), pixels.height());
        const auto larger = std::find_if(Sizes.begin(), Sizes.end(), [&](int size) { return size >= wanted; });
        const int size = larger == Sizes.end() ? Sizes.back() : *larger;
        if (!readSizes_.insert({greyed, size}).second)
            return;
        const QString name = greyed ? QStringLiteral(":/pictures/generate-disabled-%1.png")
                                    : QStringLiteral(":/pictures/generate-%1.png");
        read_.addPixmap(ReadPicture(name.arg(size)), greyed ? QIcon::Disabled : QIcon::Normal);
    }

    QIcon read_;
    std::set<std::pair<bool, int>> readSizes_;
};

}  // namespace

QIcon ProgramIcon()
{
    QIcon icon;
    for (const char* path :
         {":/pictures/passgen-16.png", ":/pictures/passgen-32.png", ":/pictures/passgen-48.png"})
        icon.addPixmap(ReadPicture(QString::fromLatin1(path)));
    return icon;
}

QIcon GenerateIcon()
{
    return QIcon(new TKeyPictures);
}
