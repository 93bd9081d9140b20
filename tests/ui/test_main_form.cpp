#include "MainWindowFixture.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>

#include <optional>

namespace {

const QColor Maroon(0x80, 0x00, 0x00);
const QColor Blue(0x00, 0x00, 0xFF);

struct TControl {
    const char* name;
    const char* className;
    const char* parent;
    QRect geometry;
    QString text;
    QString toolTip;
    bool bold;
    std::optional<QColor> colour;
};

const QString LengthHint = QStringLiteral("Не меньше 3 и не больше 50");

// The designed form: every control with its parent, position and size within the parent, text,
// hint and font.
const TControl Form[] = {
    {"Panel1", "QFrame", "frmMain", {0, 0, 526, 251}, {}, {}, true, Blue},
    {"EditPasw", "TPasswordEdit", "Panel1", {8, 16, 513, 21}, {}, {}, true, Maroon},
    {"GroupBox1", "QGroupBox", "Panel1", {8, 48, 513, 193}, "Настройки генерации", {}, true, Maroon},
    {"Label1", "QLabel", "GroupBox1", {8, 24, 101, 13}, "Количество букв", LengthHint, true, Maroon},
    {"SpinEdit1", "TSpinEdit", "GroupBox1", {128, 16, 57, 22}, "10", LengthHint, true, Maroon},
    {"GroupBox2", "QGroupBox", "GroupBox1", {8, 48, 497, 137}, "При генерации использовать", {}, true, Blue},
    {"cb_Namber", "QCheckBox", "GroupBox2", {24, 24, 97, 17}, "Цифры (0...9)", {}, true, Blue},
    {"cb_LatinAlf", "QCheckBox", "GroupBox2", {24, 56, 217, 17}, "Буквы латинского алфавита", {}, true, Blue},
    {"cb_PropLat", "QCheckBox", "GroupBox2", {48, 88, 217, 17}, "ПРОПИСНЫЕ (ABCDEF...)", {}, true, Blue},
    {"cb_StrochLat", "QCheckBox", "GroupBox2", {48, 112, 209, 17}, "строчные (abcdef...)", {}, true, Blue},
    {"cb_RusAlf", "QCheckBox", "GroupBox2", {256, 56, 225, 17}, "Буквы руского алфавита", {}, true, Blue},
    {"cb_PropRus", "QCheckBox", "GroupBox2", {288, 88, 185, 17}, "ПРОПИСНЫЕ (АБВГД...)", {}, true, Blue},
    {"cb_StrochRus", "QCheckBox", "GroupBox2", {288, 112, 193, 17}, "строчные (абвгд...)", {}, true, Blue},
    {"cb_AUtoCopyToClip",
     "TWrapCheckBox",
     "GroupBox1",
     {256, 10, 233, 33},
     "Автоматически копировать в буфер обмена",
     "Если выбрано то снижается уровень безопасности",
     true,
     Maroon},
    {"Panel2", "QFrame", "frmMain", {0, 251, 526, 45}, {}, {}, false, {}},
    {"Label2", "TLinkLabel", "Panel2", {32, 16, 80, 13}, "О программе", {}, true, Maroon},
    {"BitBtn1", "QPushButton", "Panel2", {296, 8, 217, 25}, "Генерировать пароль", {}, true, {}},
};

QString TextOf(const QWidget* widget)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(widget))
        return group->title();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return spin->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    return {};
}

}  // namespace

TEST_F(MainWindowTest, FormHasEveryControlAsDesigned)
{
    Open();
    EXPECT_EQ(window->objectName(), QStringLiteral("frmMain"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Генератор паролей"));
    EXPECT_EQ(window->size(), QSize(526, 296));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(window->font().pointSize(), 8);
    EXPECT_EQ(window->font().family(), QStringLiteral("MS Sans Serif"));

    for (const TControl& control : Form) {
        SCOPED_TRACE(control.name);
        const auto* widget = Control<QWidget>(control.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_STREQ(widget->metaObject()->className(), control.className);
        EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromLatin1(control.parent));
        EXPECT_EQ(widget->pos(), control.geometry.topLeft());
        if (qobject_cast<const QLabel*>(widget)) {
            // labels grow to fit their text in a wider fallback font, never shrink
            EXPECT_GE(widget->width(), control.geometry.width());
            EXPECT_GE(widget->height(), control.geometry.height());
        } else {
            EXPECT_EQ(widget->size(), control.geometry.size());
        }
        EXPECT_EQ(TextOf(widget), control.text);
        EXPECT_EQ(widget->toolTip(), control.toolTip);
        EXPECT_EQ(widget->font().bold(), control.bold);
        EXPECT_EQ(widget->font().pointSize(), 8);
        if (control.colour) {
            const QPalette::ColorRole role =
                qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
                    ? QPalette::Text
                    : QPalette::WindowText;
            EXPECT_EQ(widget->palette().color(QPalette::Active, role), *control.colour);
        }
    }

    const auto* button = Control<QPushButton>("BitBtn1");
    EXPECT_TRUE(button->isDefault());
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_EQ(Control<QWidget>("Label2")->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(Control<QSpinBox>("SpinEdit1")->minimum(), 3);
    EXPECT_EQ(Control<QSpinBox>("SpinEdit1")->maximum(), 50);
    EXPECT_EQ(Control<QSpinBox>("SpinEdit1")->singleStep(), 1);
}

TEST_F(MainWindowTest, TabVisitsTheControlsInOrderSkippingDisabledBoxes)
{
    Open();  // defaults: the Russian case boxes are disabled
    Control<QWidget>("EditPasw")->setFocus();
    QStringList visited{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 9; ++i) {
        Press(Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(visited.join(u' ').toStdString(),
              "EditPasw SpinEdit1 cb_LatinAlf cb_PropLat cb_StrochLat cb_RusAlf cb_Namber cb_AUtoCopyToClip "
              "BitBtn1 EditPasw");
}
