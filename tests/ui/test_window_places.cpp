// Where the windows open on two screens side by side (two-screens.json), which CTest runs at scale 1
// and at scale 2 (QT_SCALE_FACTOR), where a stored place may lie past the smaller screen.
#include "MainWindowFixture.h"
#include "frmAbout_U.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

QRect WorkArea(int screen)
{
    return QGuiApplication::screens().at(screen)->availableGeometry();
}

class WindowPlaceTest : public MainWindowTest {
protected:
    void SetUp() override { ASSERT_EQ(QGuiApplication::screens().size(), 2); }

    QRect OpenAt(QPoint stored)
    {
        WriteSettings("[Form]\nTop=" + std::to_string(stored.y()) + "\nLeft=" + std::to_string(stored.x()) + "\n");
        Open();
        EXPECT_EQ(window->size(), QSize(526, 296)) << "never resized";
        return window->frameGeometry();
    }

    // Where a frame asked to stand at `stored` opens: moved just inside the work area's right and
    // bottom edges where it would cross them.
    static QPoint JustInside(QPoint stored, QSize frame, const QRect& area)
    {
        return {std::min(stored.x(), area.right() + 1 - frame.width()),
                std::min(stored.y(), area.bottom() + 1 - frame.height())};
    }
};

}  // namespace

TEST_F(WindowPlaceTest, AStoredPlaceWhereTheWindowFitsIsUsedAsStored)
{
    const QPoint stored = WorkArea(0).topLeft() + QPoint(100, 80);
    EXPECT_EQ(OpenAt(stored).topLeft(), stored);
}

TEST_F(WindowPlaceTest, AWindowThatWouldCrossTheEdgeOpensWholeMovedAsLittleAsNeeded)
{
    for (const QPoint stored : {QPoint(800, 400), QPoint(WorkArea(0).right() - 300, 40)}) {
        SCOPED_TRACE(stored.x());
        const QRect frame = OpenAt(stored);
        EXPECT_TRUE(WorkArea(0).contains(frame)) << frame.x() << "," << frame.y();
        EXPECT_EQ(frame.topLeft(), JustInside(stored, frame.size(), WorkArea(0)));
        window.reset();
    }
}

TEST_F(WindowPlaceTest, OnTheSecondScreenTheWindowStaysThere)
{
    const QPoint stored(WorkArea(1).right() - 200, WorkArea(1).top() + 30);
    const QRect frame = OpenAt(stored);
    EXPECT_TRUE(WorkArea(1).contains(frame));
    EXPECT_EQ(frame.topLeft(), JustInside(stored, frame.size(), WorkArea(1)));
}

// Centred over a main window at the top of the screen, the About window's title bar would stand above
// the screen: it opens lower, just inside.
TEST_F(WindowPlaceTest, TheAboutWindowOpensWholeOverItsOwner)
{
    OpenAt(WorkArea(0).topLeft() + QPoint(300, 0));
    TfrmAbout about(window.get(), links);
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    const QRect frame = about.frameGeometry();
    EXPECT_TRUE(WorkArea(0).contains(frame)) << frame.x() << "," << frame.y();
    EXPECT_EQ(frame.top(), WorkArea(0).top());
    EXPECT_LE(std::abs(frame.center().x() - window->frameGeometry().center().x()), 1);
}
