#include "WindowPlace.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// Two monitors side by side, their work areas: the primary at the origin with a task bar along
// its bottom, and one to its right that is shorter.
const std::vector<TRect> WorkAreas{{0, 0, 1920, 1040}, {1920, 0, 1280, 800}};
constexpr int Width = 532;
constexpr int Height = 325;

TPoint Place(int left, int top, int width = Width, int height = Height)
{
    return WholePlace({left, top, width, height}, WorkAreas);
}

TEST(WholePlace, AFrameThatFitsKeepsItsPlaceToThePixel)
{
    const TPoint kept[] = {
        {50, 50},
        {0, 0},
        {1920 - Width, 1040 - Height},  // the primary's bottom-right corner, exactly
        {2500, 300},                    // on the second monitor
        {3200 - Width, 800 - Height},
    };
    for (const TPoint& where : kept)
        EXPECT_EQ(Place(where.left, where.top), where) << where.left << "," << where.top;
}

TEST(WholePlace, AFrameOutsideItsWorkAreaMovesTheLeastThatBringsItWholeInside)
{
    struct Case {
        TPoint stored;
        TPoint placed;
    };
    const Case cases[] = {
        {{1500, 800}, {1920 - Width, 1040 - Height}},  // past the bottom-right corner
        {{100, 900}, {100, 1040 - Height}},            // under the task bar
        {{100, -15}, {100, 0}},                        // the title bar above the screen
        {{-10, 50}, {0, 50}},
        {{2000, 700}, {2000, 800 - Height}},  // below the shorter monitor's bottom
        {{3000, 100}, {3200 - Width, 100}},   // mostly on the second monitor
        {{1800, 100}, {1920, 100}},           // across the seam, more on the second
        {{1500, 100}, {1920 - Width, 100}},   // across the seam, more on the primary
        {{50, -100000}, {50, 0}},             // far above: back to the primary
        {{INT_MIN, 50}, {0, 50}},             // typed by hand, beyond any monitor
        {{INT_MAX, INT_MAX}, {1920 - Width, 1040 - Height}},
        {{3500, 100}, {1920 - Width, 100}},  // a monitor to the right that is gone
    };
    for (const Case& c : cases)
        EXPECT_EQ(Place(c.stored.left, c.stored.top), c.placed) << c.stored.left << "," << c.stored.top;
    // Stored at 96 dpi near the bottom right, opened at 192 dpi with twice the size.
    EXPECT_EQ(Place(1300, 700, 2 * Width, 2 * Height), (TPoint{1920 - 2 * Width, 1040 - 2 * Height}));
}

// Its title bar and system menu stay on the screen: the frame's top-left corner is in the work area
// along each way the frame does not fit, and it moves the least that keeps it whole along the other.
TEST(WholePlace, AFrameLargerThanTheWorkAreaKeepsItsTopLeftCornerInsideUnresized)
{
    struct Case {
        TRect areas;
        TRect frame;
        TPoint placed;
    };
    const Case cases[] = {
        {{0, 20, 400, 280}, {-5000, -5000, Width, Height}, {0, 20}},
        {{0, 20, 400, 280}, {100, 100, Width, 200}, {0, 100}},
        // At 192 dpi on a 1024x768 screen the window is twice its designed width: saved at -2, as it
        // once was, or past the right edge, it opens at the left edge.
        {{0, 0, 1024, 768}, {-2, 50, 2 * Width, 2 * Height}, {0, 50}},
        {{0, 0, 1024, 768}, {300, 50, 2 * Width, 2 * Height}, {0, 50}},
        {{0, 0, 1024, 768}, {-2, 200, 2 * Width, 2 * Height}, {0, 768 - 2 * Height}},
        // Taller than the screen as well: the title bar at the top.
        {{0, 0, 1024, 600}, {-2, -30, 1100, 700}, {0, 0}},
    };
    for (const Case& c : cases) {
        const std::vector<TRect> areas{c.areas};
        EXPECT_EQ(WholePlace(c.frame, areas), c.placed) << c.frame.left << "," << c.frame.top;
    }
}

}  // namespace
