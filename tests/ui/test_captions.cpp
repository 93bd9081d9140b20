// Every caption of both windows shows whole in the face and at the font DPI the program really gets.
// CTest runs these with the usual fonts, with DejaVu alone (a fontconfig without Liberation) and at
// 120 and 144 DPI; PASSGEN_EXPECT_FAMILY names the face a run must have got.
#include "CaptionFit.h"
#include "MainWindowFixture.h"
#include "frmAbout_U.h"

#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTextEdit>

#include <vector>

namespace {

int CaptionWidth(const QWidget* control, const QString& caption)
{
    const QFontMetrics metrics = control->fontMetrics();
    return std::max(metrics.horizontalAdvance(caption), metrics.tightBoundingRect(caption).right() + 1);
}

struct TCaption {
    QString text;
    QRect room;  // where the control draws it, in the control's coordinates
    bool wraps = false;
};

// The caption of a captioned control and the rectangle the style gives it; none for other controls.
std::optional<TCaption> CaptionOf(const QWidget* control)
{
    const QStyle* style = control->style();
    if (const auto* box = qobject_cast<const QCheckBox*>(control)) {
        const QStyleOptionButton option = ButtonOption(box);
        return TCaption{box->text(), style->subElementRect(QStyle::SE_CheckBoxContents, &option, box),
                        box->inherits("TWrapCheckBox")};
    }
    if (const auto* button = qobject_cast<const QPushButton*>(control)) {
        const QStyleOptionButton option = ButtonOption(button);
        QRect room = style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        if (!button->icon().isNull())
            room.setWidth(room.width() - button->iconSize().width() - 4);
        return TCaption{button->text(), room};
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        const int margin = label->margin();
        return TCaption{label->text(), label->contentsRect().adjusted(margin, margin, -margin, -margin),
                        label->wordWrap()};
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
        const QStyleOptionGroupBox option = GroupBoxOption(group);
        // The style makes the title's place as wide as the title: it must lie inside the frame.
        const QRect title = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
        const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, group);
        return TCaption{group->title(), title.right() < group->width() - frame ? title : QRect()};
    }
    return std::nullopt;
}

bool ColumnIsBlank(const QImage& image, int x)
{
    for (int y = 1; y < image.height(); ++y) {
        if (image.pixel(x, y) != image.pixel(x, 0))
            return false;
    }
    return true;
}

// No letter is cut where the caption ends: the control's last column of pixels, and the first too
// for a centred caption, is blank.
bool EdgesAreBlank(QWidget* control)
{
    const QImage image = control->grab().toImage();
    const auto* label = qobject_cast<const QLabel*>(control);
    const bool centred = label && (label->alignment() & Qt::AlignHCenter);
    return ColumnIsBlank(image, image.width() - 1) && (!centred || ColumnIsBlank(image, 0));
}

void ExpectEveryCaptionFits(QWidget* window)
{
    std::vector<QWidget*> captioned;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        const std::optional<TCaption> caption = CaptionOf(control);
        if (!caption || caption->text.isEmpty())
            continue;
        SCOPED_TRACE(control->objectName().toStdString());
        captioned.push_back(control);
        EXPECT_FALSE(caption->room.isEmpty()) << "the title runs past the frame";
        const QFontMetrics metrics = control->fontMetrics();
        if (caption->wraps) {
            const QRect lines = metrics.boundingRect(caption->room, Qt::TextWordWrap, caption->text);
            EXPECT_LE(lines.width(), caption->room.width());
            EXPECT_LE(lines.height(), caption->room.height());
        } else {
            EXPECT_LE(CaptionWidth(control, caption->text), caption->room.width());
            EXPECT_LE(metrics.height(), caption->room.height());
        }
        if (qobject_cast<QLabel*>(control) || qobject_cast<QCheckBox*>(control)) {
            EXPECT_TRUE(EdgesAreBlank(control));
        }

        const QRect place = control->geometry();
        EXPECT_TRUE(control->parentWidget()->rect().contains(place));
        for (const QWidget* sibling :
             control->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // The About window's rule is drawn under the version as designed.
            const bool designedOver = sibling->objectName() == QStringLiteral("Bevel2");
            if (sibling != control && !designedOver) {
                EXPECT_FALSE(sibling->geometry().intersects(place))
                    << "over " << sibling->objectName().toStdString();
            }
        }
    }
    EXPECT_GE(captioned.size(), 7u);
}

class CaptionTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        const QString expected = qEnvironmentVariable("PASSGEN_EXPECT_FAMILY");
        if (!expected.isEmpty()) {
            ASSERT_EQ(QFontInfo(QFont(QStringLiteral("MS Sans Serif"), 8)).family(), expected);
        }
    }
};

}  // namespace

TEST_F(CaptionTest, EveryCaptionOfTheMainWindowShowsWhole)
{
    // The longest strength caption, which the label takes while the program runs.
    WriteSettings("[Checked]\nSpinEdit1=50\ncb_RusAlf=1\ncb_PropRus=1\ncb_StrochRus=1\n");
    Open();
    ExpectEveryCaptionFits(window.get());
}

TEST_F(CaptionTest, EveryCaptionOfTheAboutWindowShowsWhole)
{
    TfrmAbout about(nullptr, links);
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    ExpectEveryCaptionFits(&about);
}

// Where Qt leaves the window unscaled at a font DPI above 96, the design grows by the font DPI / 96.
double DesignScale(const QWidget* window)
{
    return std::max(1.0, window->logicalDpiY() / 96.0);
}

QRect Scaled(const QRect& rect, double factor)
{
    return {qRound(rect.x() * factor), qRound(rect.y() * factor), qRound(rect.width() * factor),
            qRound(rect.height() * factor)};
}

TEST_F(CaptionTest, TheWindowsGrowWithFontsThatQtDoesNotScale)
{
    Open();
    TfrmAbout about(nullptr, links);
    EXPECT_EQ(window->size(), Scaled({0, 0, 526, 296}, DesignScale(window.get())).size());
    EXPECT_EQ(about.size(), Scaled({0, 0, 353, 327}, DesignScale(&about)).size());
    EXPECT_EQ(Control<QPushButton>("BitBtn1")->iconSize(),
              Scaled({0, 0, 16, 16}, DesignScale(window.get())).size());
}

// A control grows from its designed place: a left-aligned caption to the right, a centred one about
// its centre, a taller one about the middle of its row; it never shrinks.
TEST_F(CaptionTest, ControlsGrowFromTheirDesignedPlace)
{
    Open();
    TfrmAbout about(nullptr, links);
    struct Designed {
        QWidget* window;
        const char* name;
        QRect place;
        bool centred;
    };
    const Designed controls[] = {
        {window.get(), "cb_Namber", {24, 24, 97, 17}, false},
        {window.get(), "cb_LatinAlf", {24, 56, 217, 17}, false},
        {window.get(), "cb_AUtoCopyToClip", {256, 10, 233, 33}, false},
        {window.get(), "Label1", {8, 24, 101, 13}, false},
        {window.get(), "BitBtn1", {296, 8, 217, 25}, false},
        {&about, "Label1", {132, 8, 88, 16}, true},
        {&about, "Label3", {132, 63, 74, 16}, true},
    };
    for (const Designed& designed : controls) {
        SCOPED_TRACE(designed.name);
        const QRect scaled = Scaled(designed.place, DesignScale(designed.window));
        const QRect place = designed.window->findChild<QWidget*>(QString::fromLatin1(designed.name))->geometry();
        EXPECT_LE(std::abs(place.center().y() - scaled.center().y()), 1);  // a taller one keeps its row
        EXPECT_GE(place.width(), scaled.width());
        EXPECT_GE(place.height(), scaled.height());
        if (designed.centred) {
            EXPECT_LE(std::abs(place.center().x() - scaled.center().x()), 1);
        } else {
            EXPECT_EQ(place.left(), scaled.left());
        }
    }
}
