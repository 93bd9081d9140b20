#include "frmAbout_U.h"

#include "AppInfo.h"
#include "RecordingLinkOpener.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <vector>

namespace {

QStringList MemoLines(const TfrmAbout& about)
{
    return about.findChild<QTextEdit*>("Memo2")->toPlainText().split(QLatin1Char('\n'));
}

class AboutWindow : public ::testing::Test {
protected:
    // Runs the window modally, as the main window does, with `act` running inside its loop. If `act` leaves
    // the window open, it is closed with Rejected so that a failing test ends instead of hanging.
    int RunModal(const std::function<void()>& act)
    {
        QTimer::singleShot(0, &about, [this, act] {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&about));
            act();
            if (about.isVisible())
                about.done(QDialog::Rejected);
        });
        return about.exec();
    }

    template <typename T>
    T* Control(const char* name)
    {
        auto* control = about.findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    TRecordingLinkOpener links;
    TfrmAbout about{nullptr, links};
};

TEST_F(AboutWindow, ShowsTitleVersionAndDescription)
{
    const QString version = QString::fromUtf8(AppInfo::Version);
    EXPECT_FALSE(version.isEmpty());
    EXPECT_FALSE(version.contains(QLatin1Char('@')));

    EXPECT_EQ(about.windowTitle(), QStringLiteral("О программе"));
    EXPECT_EQ(Control<QLabel>("Label4")->text(), QStringLiteral("Генератор паролей ") + version);

    const QStringList lines = MemoLines(about);
    ASSERT_EQ(lines.size(), 25);
    EXPECT_EQ(lines[0], QStringLiteral("Программа генерирует случайную последовательность "));
    EXPECT_EQ(lines[1], QStringLiteral("букв в соответстви с выбранными параметрами."));
    EXPECT_EQ(lines[2], QStringLiteral("Все настройки автоматически сохраняются."));
    EXPECT_EQ(lines[3], QString());
    EXPECT_EQ(lines[4], QStringLiteral("ВЕРСИЯ ") + version + QLatin1Char('.'));
    EXPECT_EQ(lines[5], QString());
    EXPECT_EQ(lines[6], QString());
    EXPECT_TRUE(lines[8].contains(QString::fromUtf8(AppInfo::ContactMail)));
    EXPECT_TRUE(lines[11].contains(QStringLiteral("MIT")));
    EXPECT_TRUE(lines[24].size() > 0);

    EXPECT_EQ(Control<QLabel>("LabelWWW")->text(), QString::fromUtf8(AppInfo::HomeUrl));
    EXPECT_EQ(Control<QLabel>("Label2")->text(), QString::fromUtf8(AppInfo::IssuesUrl));
    EXPECT_EQ(Control<QLabel>("LabelMail")->text(), QStringLiteral("EMail : ") + AppInfo::ContactMail);
}

TEST_F(AboutWindow, ControlsAreLaidOutAsDesigned)
{
    const QColor maroon(0x80, 0, 0), navy(0, 0, 0x80), blue(0, 0, 0xff), purple(0x80, 0, 0x80);
    struct Row {
        const char* name;
        const char* parent;
        QRect geometry;
        const char* text;  // nullptr: not a text control, or text checked elsewhere
        int pointSize;
        bool bold;
        bool underline;
        QColor colour;  // invalid: the window's own
        bool link;
    };
    const std::vector<Row> table{
        {"Panel2", "frmAbout", {0, 0, 353, 281}, nullptr, 8, false, false, {}, false},
        {"Label1", "Panel2", {132, 8, 88, 16}, "Программа ", 11, true, false, maroon, false},
        {"Label4", "Panel2", {8, 26, 337, 23}, nullptr, 11, true, false, maroon, false},
        {"Bevel2", "Panel2", {8, 46, 337, 9}, nullptr, 8, false, false, {}, false},
        {"Label3", "Panel2", {132, 63, 74, 16}, "Описание", 11, true, false, navy, false},
        {"Memo2", "Panel2", {10, 86, 329, 106}, nullptr, 8, false, false, {}, false},
        {"Label2", "Panel2", {117, 207, 114, 13}, nullptr, 9, true, true, maroon, true},
        {"LabelWWW", "Panel2", {85, 223, 187, 13}, nullptr, 9, true, true, blue, true},
        {"LabelMail", "Panel2", {85, 255, 169, 13}, nullptr, 9, true, true, purple, true},
        {"BitBtn1", "frmAbout", {139, 295, 86, 25}, "OK", 8, false, false, {}, false},
    };

    EXPECT_EQ(about.objectName(), QStringLiteral("frmAbout"));
    EXPECT_EQ(about.size(), QSize(353, 327));
    EXPECT_EQ(about.minimumSize(), about.maximumSize());
    EXPECT_EQ(about.font().family(), QStringLiteral("MS Sans Serif"));

    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        auto* widget = Control<QWidget>(row.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromLatin1(row.parent));
        const QFont font = widget->font();
        EXPECT_EQ(font.family(), QStringLiteral("MS Sans Serif"));
        EXPECT_EQ(font.pointSize(), row.pointSize);
        EXPECT_EQ(font.bold(), row.bold);
        EXPECT_EQ(font.underline(), row.underline);
        if (row.colour.isValid()) {
            EXPECT_EQ(widget->palette().color(QPalette::WindowText), row.colour);
        }
        if (row.link) {
            // Links take the width of their text about the designed centre, so the whole address shows.
            auto* label = static_cast<QLabel*>(widget);
            EXPECT_EQ(widget->y(), row.geometry.y());
            EXPECT_LE(std::abs(widget->geometry().center().x() - row.geometry.center().x()), 1);
            EXPECT_GE(widget->width(), label->sizeHint().width());
            EXPECT_TRUE(widget->parentWidget()->rect().contains(widget->geometry()));
            EXPECT_EQ(widget->cursor().shape(), Qt::PointingHandCursor);
        } else if (qobject_cast<QLabel*>(widget)) {
            // Titles grow about their place to fit their text in a wider fallback font, never shrink.
            EXPECT_GE(widget->width(), row.geometry.width());
            EXPECT_GE(widget->height(), row.geometry.height());
            EXPECT_LE((widget->geometry().center() - row.geometry.center()).manhattanLength(), 2);
        } else {
            EXPECT_EQ(widget->geometry(), row.geometry);
        }
        if (row.text) {
            const auto* label = qobject_cast<QLabel*>(widget);
            const auto* button = qobject_cast<QPushButton*>(widget);
            EXPECT_EQ(label ? label->text() : button->text(), QString::fromUtf8(row.text));
        }
    }

    auto* memo = Control<QTextEdit>("Memo2");
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo->palette().color(QPalette::Base), QApplication::palette("QMenu").color(QPalette::Window));
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next())
        EXPECT_EQ(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    auto* ok = Control<QPushButton>("BitBtn1");
    EXPECT_TRUE(ok->isDefault());
    EXPECT_FALSE(ok->icon().isNull());
}

TEST_F(AboutWindow, TabAndShiftTabGoBetweenMemoAndOk)
{
    RunModal([this] {
        EXPECT_EQ(QApplication::focusWidget(), Control<QWidget>("Memo2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Control<QWidget>("BitBtn1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Control<QWidget>("Memo2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), Control<QWidget>("BitBtn1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), Control<QWidget>("Memo2"));
    });
}

TEST_F(AboutWindow, EachLinkHandsItsAddressAndTheWindowStaysOpen)
{
    const std::vector<std::pair<const char*, QUrl>> table{
        {"LabelWWW", QUrl(QString::fromUtf8(AppInfo::HomeUrl))},
        {"Label2", QUrl(QString::fromUtf8(AppInfo::IssuesUrl))},
        {"LabelMail", QUrl(QStringLiteral("Mailto:") + AppInfo::ContactMail)},
    };
    const int result = RunModal([&] {
        for (const auto& [name, url] : table) {
            SCOPED_TRACE(name);
            links.opened.clear();
            QTest::mouseClick(Control<QWidget>(name), Qt::LeftButton);
            EXPECT_EQ(links.opened, std::vector<QUrl>{url});
            EXPECT_TRUE(about.isVisible());
        }
        QTest::mouseClick(Control<QWidget>("BitBtn1"), Qt::LeftButton);
    });
    EXPECT_EQ(result, QDialog::Accepted);
}

TEST_F(AboutWindow, AReleaseAwayFromTheLinkOpensNothing)
{
    RunModal([this] {
        auto* link = Control<QWidget>("LabelWWW");
        QTest::mousePress(link, Qt::LeftButton);
        QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(link->width() + 20, link->height() / 2));
        QTest::mouseClick(link, Qt::RightButton);
        EXPECT_TRUE(links.opened.empty());
    });
}

TEST_F(AboutWindow, EveryWayOfClosingGivesOk)
{
    const std::vector<std::pair<const char*, std::function<void(TfrmAbout&)>>> table{
        {"Enter", [](TfrmAbout&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }},
        {"OK button", [](TfrmAbout& w) { QTest::mouseClick(w.findChild<QWidget*>("BitBtn1"), Qt::LeftButton); }},
        {"close box", [](TfrmAbout& w) { w.close(); }},
        {"Escape", [](TfrmAbout&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
    };
    for (const auto& [how, close] : table) {
        SCOPED_TRACE(how);
        TfrmAbout window(nullptr, links);
        QTimer::singleShot(0, &window, [&window, close = close] {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
            close(window);
            if (window.isVisible())
                window.done(QDialog::Rejected);
        });
        EXPECT_EQ(window.exec(), QDialog::Accepted);
    }
}

TEST_F(AboutWindow, MemoRefusesTypingButSelectsAndScrolls)
{
    RunModal([this] {
        auto* memo = Control<QTextEdit>("Memo2");
        const QString before = memo->toPlainText();
        memo->setFocus();
        QTest::keyClicks(memo, QStringLiteral("abc"));
        QTest::keyClick(memo, Qt::Key_Backspace);
        QTest::keyClick(memo, Qt::Key_Delete);
        QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(memo->toPlainText(), before);

        QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(memo->textCursor().selectedText().size(), before.size());

        QScrollBar* bar = memo->verticalScrollBar();
        EXPECT_EQ(bar->value(), 0);
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        EXPECT_GT(bar->value(), 0);
    });
}

TEST(AboutWindowPlacement, OpensCentredOverItsOwner)
{
    QWidget owner;
    owner.setGeometry(200, 150, 600, 400);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    TRecordingLinkOpener links;
    TfrmAbout about(&owner, links);
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    const QPoint offset = about.frameGeometry().center() - owner.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2);
}

}  // namespace
