#include "WindowPlace.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// Two screens side by side: the primary at the origin with a task bar along its bottom, and one to
// its right that is shorter.
const std::vector<TRect> Screens{{0, 0, 1920, 1080}, {1920, 0, 1280, 800}};
const TRect PrimaryAvailable{0, 0, 1920, 1040};
constexpr int Width = 532;
constexpr int Height = 325;
constexpr int TitleBar = 23;

TPoint Place(int left, int top)
{
    return VisiblePlace({left, top, Width, Height}, TitleBar, Screens, PrimaryAvailable);
}

TEST(VisiblePlace, AStoredPlaceWithSomeOfTheTitleBarOnAScreenIsKeptToThePixel)
{
    const TPoint kept[] = {
        {50, 50},
        {0, 0},
        {2500, 300},           // on either screen
        {-Width + 1, 10},      // one pixel of the title bar at the left edge
        {3200 - 1, 10},        // one pixel at the right screen's right edge
        {100, 1080 - 1},       // the title bar's top row on the primary's last row
        {100, -TitleBar + 1},  // its bottom row on the primary's first row
        {2000, -5},            // partly above the screen
    };
    for (const TPoint& where : kept)
        EXPECT_EQ(Place(where.left, where.top), where) << where.left << "," << where.top;
}

TEST(VisiblePlace, ALostWindowComesBackOntoThePrimaryScreenWhole)
{
    struct Case {
        TPoint stored;
        TPoint placed;
    };
    const Case cases[] = {
        {{50, -100000}, {50, 0}},  // far above
        {{INT_MIN, 50}, {0, 50}},  // typed by hand, beyond any screen
        {{INT_MAX, INT_MAX}, {1920 - Width, 1040 - Height}},
        {{3500, 100}, {1920 - Width, 100}},            // a monitor to the right that is gone
        {{2500, 900}, {1920 - Width, 1040 - Height}},  // below the shorter screen
        {{100, -TitleBar}, {100, 0}},                  // only the frame below the title bar shows
        {{-Width, 10}, {0, 10}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Place(c.stored.left, c.stored.top), c.placed) << c.stored.left << "," << c.stored.top;
}

TEST(VisiblePlace, AWindowLargerThanTheAvailableAreaGoesToItsTopLeftCorner)
{
    const std::vector<TRect> small{{0, 0, 400, 300}};
    EXPECT_EQ(VisiblePlace({-5000, -5000, Width, Height}, TitleBar, small, {0, 20, 400, 280}), (TPoint{0, 20}));
}

}  // namespace
