#include "MainWindowFixture.h"

#include <QIcon>
#include <QImage>

// At a device pixel ratio of 1.5 or 2 the generate button shows the key drawn at that size, not the
// 16-pixel picture scaled up; greyed as drawn for the disabled button.
TEST_F(MainWindowTest, TheGenerateKeyIsDrawnAtEachDevicePixelRatio)
{
    Open();
    const QIcon icon = Control<QPushButton>("BitBtn1")->icon();
    const QSize designed = Control<QPushButton>("BitBtn1")->iconSize();
    struct Case {
        qreal ratio;
        QIcon::Mode mode;
        const char* picture;
    };
    const Case cases[] = {
        {1.0, QIcon::Normal, ":/pictures/generate-16.png"},
        {1.5, QIcon::Normal, ":/pictures/generate-24.png"},
        {2.0, QIcon::Normal, ":/pictures/generate-32.png"},
        {2.0, QIcon::Disabled, ":/pictures/generate-disabled-32.png"},
        {3.0, QIcon::Normal, ":/pictures/generate-48.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        // Pixmaps hold their pixels premultiplied, so both are compared so.
        const QImage drawn =
            QImage(QString::fromLatin1(c.picture)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QImage shown = icon.pixmap(designed, c.ratio, c.mode).toImage().convertToFormat(drawn.format());
        EXPECT_EQ(shown.devicePixelRatio(), c.ratio);
        shown.setDevicePixelRatio(1);
        EXPECT_EQ(shown.size(), drawn.size());
        EXPECT_TRUE(shown == drawn);
    }
}
