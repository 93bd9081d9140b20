// The designed text colours are kept on the light palette they were designed for; on a dark palette,
// where they would not read, each text takes the palette's colour for its kind, as drawn, made lighter
// where even that does not read.
#include "MainWindowFixture.h"
#include "ReadableColour.h"
#include "frmAbout_U.h"

#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTextEdit>

#include <map>
#include <span>

namespace {

const QColor Maroon(0x80, 0, 0), Blue(0, 0, 0xff), Navy(0, 0, 0x80), Purple(0x80, 0, 0x80);

// A dark palette like those of qt6ct's "darker" or Adwaita-dark, with grey text for disabled controls.
QPalette DarkPalette()
{
    QPalette dark;
    const auto set = [&dark](QPalette::ColorRole role, QColor colour) {
        dark.setColor(QPalette::All, role, colour);
    };
    set(QPalette::Window, QColor(0x35, 0x35, 0x35));
    set(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    set(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    set(QPalette::AlternateBase, QColor(0x42, 0x42, 0x42));
    set(QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
    set(QPalette::Button, QColor(0x3c, 0x3c, 0x3c));
    set(QPalette::ButtonText, QColor(0xe8, 0xe8, 0xe8));
    set(QPalette::Link, QColor(0x8a, 0xb4, 0xf8));
    set(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    set(QPalette::HighlightedText, Qt::white);
    set(QPalette::Light, QColor(0x50, 0x50, 0x50));
    set(QPalette::Midlight, QColor(0x45, 0x45, 0x45));
    set(QPalette::Mid, QColor(0x28, 0x28, 0x28));
    set(QPalette::Dark, QColor(0x20, 0x20, 0x20));
    set(QPalette::Shadow, Qt::black);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, QColor(0xa0, 0xa0, 0xa0));
    return dark;
}

TColour ToColour(QRgb pixel)
{
    return {static_cast<std::uint8_t>(qRed(pixel)), static_cast<std::uint8_t>(qGreen(pixel)),
            static_cast<std::uint8_t>(qBlue(pixel))};
}

// The contrast of the text as drawn: of the pixel that stands out most from the background, the
// colour most of the area has.
double DrawnContrast(QWidget* control, QRect area)
{
    const QImage image = control->grab().toImage().copy(area);
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y) | 0xff000000u];
    }
    const QRgb background = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                                return a.second < b.second;
                            })->first;
    double most = 1;
    for (const auto& [pixel, count] : counts)
        most = std::max(most, ContrastRatio(ToColour(pixel), ToColour(background)));
    return most;
}

// Where a control draws its text, in its own coordinates: beside a check box's indicator, a group
// box's title, inside an edit's frame.
QRect TextArea(QWidget* control)
{
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    }
    if (auto* group = qobject_cast<QGroupBox*>(control)) {
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxLabel;
        return group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
    }
    if (qobject_cast<QLineEdit*>(control))
        return control->rect().adjusted(3, 3, -3, -3);
    return control->rect();
}

struct TText {
    const char* name;
    QPalette::ColorRole role;    // the role it is drawn in
    QPalette::ColorRole system;  // the palette's colour for its kind of text
    QColor designed;
};

const TText MainTexts[] = {
    {"EditPasw", QPalette::Text, QPalette::Text, Maroon},
    {"qt_spinbox_lineedit", QPalette::Text, QPalette::Text, Maroon},
    {"GroupBox1", QPalette::WindowText, QPalette::WindowText, Maroon},
    {"Label1", QPalette::WindowText, QPalette::WindowText, Maroon},
    {"GroupBox2", QPalette::WindowText, QPalette::WindowText, Blue},
    {"cb_Namber", QPalette::WindowText, QPalette::WindowText, Blue},
    {"cb_LatinAlf", QPalette::WindowText, QPalette::WindowText, Blue},
    {"cb_AUtoCopyToClip", QPalette::WindowText, QPalette::WindowText, Maroon},
    {"Label2", QPalette::WindowText, QPalette::Link, Maroon},
};

const TText AboutTexts[] = {
    {"Label1", QPalette::WindowText, QPalette::WindowText, Maroon},
    {"Label4", QPalette::WindowText, QPalette::WindowText, Maroon},
    {"Label3", QPalette::WindowText, QPalette::WindowText, Navy},
    {"Label2", QPalette::WindowText, QPalette::Link, Maroon},
    {"LabelWWW", QPalette::WindowText, QPalette::Link, Blue},
    {"LabelMail", QPalette::WindowText, QPalette::Link, Purple},
};

void ExpectPaletteColours(QWidget* window, const QPalette& palette, std::span<const TText> texts)
{
    for (const TText& text : texts) {
        SCOPED_TRACE(text.name);
        auto* control = window->findChild<QWidget*>(QString::fromLatin1(text.name));
        ASSERT_NE(control, nullptr);
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            EXPECT_EQ(control->palette().color(group, text.role), palette.color(group, text.system)) << group;
        EXPECT_GE(DrawnContrast(control, TextArea(control)), ReadableContrast);
    }
}

void ExpectDesignedColours(QWidget* window, std::span<const TText> texts)
{
    for (const TText& text : texts) {
        SCOPED_TRACE(text.name);
        auto* control = window->findChild<QWidget*>(QString::fromLatin1(text.name));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->palette().color(QPalette::Active, text.role), text.designed);
        EXPECT_EQ(control->palette().color(QPalette::Inactive, text.role), text.designed);
    }
}

class ColourTest : public MainWindowTest {
protected:
    void TearDown() override
    {
        window.reset();
        SwitchPalette(light);
    }

    void OpenWithText()
    {
        Open();
        Control<QLineEdit>("EditPasw")->setText(QStringLiteral("Пароль"));  // not selected: drawn as text
    }

    // Qt hands a new application palette to the windows through the event loop.
    static void SwitchPalette(const QPalette& palette)
    {
        QApplication::setPalette(palette);
        QCoreApplication::processEvents();
    }

    QColor StrengthColour() const
    {
        return Control<QLabel>("LabelStrength")->palette().color(QPalette::Active, QPalette::WindowText);
    }

    const QPalette light = QApplication::palette();
    const QPalette dark = DarkPalette();
};

}  // namespace

TEST_F(ColourTest, OnTheLightPaletteTheDesignedColoursStay)
{
    OpenWithText();
    ExpectDesignedColours(window.get(), MainTexts);
}

TEST_F(ColourTest, OnADarkPaletteEveryTextTakesThePalettesColourForItsKind)
{
    QApplication::setPalette(dark);
    OpenWithText();
    ExpectPaletteColours(window.get(), dark, MainTexts);
    EXPECT_EQ(StrengthColour(), dark.color(QPalette::WindowText));
}

TEST_F(ColourTest, ADisabledBoxOnADarkPaletteTakesTheDisabledColour)
{
    QApplication::setPalette(dark);
    OpenWithText();
    auto* box = Control("cb_PropRus");  // disabled with the default settings
    ASSERT_FALSE(box->isEnabled());
    EXPECT_EQ(box->palette().color(QPalette::Disabled, QPalette::WindowText),
              dark.color(QPalette::Disabled, QPalette::WindowText));
    EXPECT_GE(DrawnContrast(box, TextArea(box)), ReadableContrast);
}

TEST_F(ColourTest, APaletteChangeWhileTheProgramRunsIsFollowed)
{
    OpenWithText();
    const QColor rating = StrengthColour();
    ASSERT_NE(rating, light.color(QPalette::WindowText)) << "the default settings' rating has a colour";

    SwitchPalette(dark);
    ExpectPaletteColours(window.get(), dark, MainTexts);
    EXPECT_EQ(StrengthColour(), dark.color(QPalette::WindowText));

    SwitchPalette(light);
    ExpectDesignedColours(window.get(), MainTexts);
    EXPECT_EQ(StrengthColour(), rating);
}

TEST_F(ColourTest, TheAboutWindowOnLightAndDarkPalettes)
{
    {
        TfrmAbout about(nullptr, links);
        ExpectDesignedColours(&about, AboutTexts);
    }
    QApplication::setPalette(dark);
    TfrmAbout about(nullptr, links);
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    ExpectPaletteColours(&about, dark, AboutTexts);
}

// A theme may give menus colours of their own: the memo on the menu colour then takes the menu's text
// colour where the window's would not read.
TEST_F(ColourTest, TheMemoReadsOnAMenuColourOfItsOwn)
{
    QApplication::setPalette(dark);
    QApplication::setPalette(light, "QMenu");
    TfrmAbout about(nullptr, links);
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    auto* memo = about.findChild<QTextEdit*>(QStringLiteral("Memo2"));
    EXPECT_EQ(memo->palette().color(QPalette::Base), light.color(QPalette::Window));
    EXPECT_EQ(memo->palette().color(QPalette::Text), light.color(QPalette::WindowText));
    EXPECT_GE(DrawnContrast(memo->viewport(), memo->viewport()->rect()), ReadableContrast);
}

// Adwaita-dark's links (GTK 3) read at 3.3:1 on its window: the links are drawn lighter, in the
// theme's hue, until they read.
TEST_F(ColourTest, LinksWhoseThemeColourDoesNotReadAreDrawnLighterInTheirHue)
{
    const QColor themeLink(0x35, 0x84, 0xe4);
    QPalette poorLinks = dark;
    poorLinks.setColor(QPalette::All, QPalette::Link, themeLink);
    QApplication::setPalette(poorLinks);
    TfrmAbout about(nullptr, links);
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    for (const char* name : {"Label2", "LabelWWW", "LabelMail"}) {
        SCOPED_TRACE(name);
        auto* label = about.findChild<QLabel*>(QString::fromLatin1(name));
        const QColor drawn = label->palette().color(QPalette::Active, QPalette::WindowText);
        EXPECT_GT(drawn.lightness(), themeLink.lightness());
        EXPECT_NEAR(drawn.hslHueF(), themeLink.hslHueF(), 0.01);
        EXPECT_GE(DrawnContrast(label, TextArea(label)), ReadableContrast);
    }
}
