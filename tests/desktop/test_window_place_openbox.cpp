// The real program under a real window manager (openbox on a virtual X screen): the window opens
// with its frame, title bar included, where the settings file says, and the file keeps that place
// run after run unless the user moves the window.
#include "ProgramOnDesktop.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>
#include <thread>

namespace {

using namespace desktop;

using WindowPlaceUnderOpenboxTest = ProgramOnDesktopTest;

const std::string Stored = StoredAt(200, 300);

TEST_F(WindowPlaceUnderOpenboxTest, RunAfterRunTheWindowOpensWhereItWasLeftAndTheFileStays)
{
    StartDesktop();
    std::ofstream(Settings(), std::ios::binary) << Stored;
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const std::string window = Start();
        ASSERT_FALSE(window.empty());
        EXPECT_EQ(FramePlace(window), (TFramePlace{300, 200}));
        Close(window);
        EXPECT_EQ(Content(Settings()), Stored);
    }
}

TEST_F(WindowPlaceUnderOpenboxTest, AWindowTheUserMovedSavesWhereItWasMoved)
{
    StartDesktop();
    std::ofstream(Settings(), std::ios::binary) << Stored;
    const std::string window = Start();
    ASSERT_FALSE(window.empty());
    // A user moves the window once the window system has placed it: the program takes its place
    // then as the window system's, half a second after showing it.
    std::this_thread::sleep_for(700ms);
    session_->Tool({"xdotool", "windowmove", "--sync", window, "500", "400"});
    TFramePlace moved;
    ASSERT_TRUE(WaitUntil([&] {
        moved = FramePlace(window);
        return moved != TFramePlace{300, 200};
    })) << "the window did not move";
    Close(window);

    const std::string saved = Content(Settings());
    EXPECT_NE(saved.find("[Form]\r\nTop=" + std::to_string(moved.top) + "\r\nLeft=" + std::to_string(moved.left) +
                         "\r\n"),
              std::string::npos)
        << saved << " after a move to " << moved;

    const std::string again = Start();
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(FramePlace(again), moved);
    Close(again);
}

// A stored place past the screen's corner: the window opens whole on the screen, and the file keeps
// the place it read.
TEST_F(WindowPlaceUnderOpenboxTest, AWindowPutWholeOnTheScreenKeepsTheStoredPlace)
{
    StartDesktop();
    const std::string stored = StoredAt(1000, 1250);
    std::ofstream(Settings(), std::ios::binary) << stored;
    const std::string window = Start();
    ASSERT_FALSE(window.empty());
    const std::string info = session_->Tool({"xwininfo", "-id", window}).value_or("");
    const std::array<int, 4> extents = Extents(window).value_or(std::array<int, 4>{});
    const int frameWidth = NumberAfter(info, "Width:").value_or(0) + extents[0] + extents[1];
    const int frameHeight = NumberAfter(info, "Height:").value_or(0) + extents[2] + extents[3];
    const TFramePlace place = FramePlace(window);
    EXPECT_TRUE(place.left >= 0 && place.left + frameWidth <= 1280 && place.top >= 0 &&
                place.top + frameHeight <= 1024)
        << place << ", " << frameWidth << "x" << frameHeight;
    Close(window);
    EXPECT_EQ(Content(Settings()), stored);
}

// A window manager that puts every window of the program in the middle of the screen, whatever the
// program asks: where it puts the window is not the user's place, and the file keeps its own.
TEST_F(WindowPlaceUnderOpenboxTest, APlaceTheWindowManagerChoseIsNotSaved)
{
    StartDesktop(R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <applications>
    <application class="passgen"><position force="yes"><x>center</x><y>center</y></position></application>
  </applications>
</openbox_config>
)");
    std::ofstream(Settings(), std::ios::binary) << Stored;
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const std::string window = Start();
        ASSERT_FALSE(window.empty());
        ASSERT_NE(FramePlace(window), (TFramePlace{300, 200})) << "openbox honoured the asked place after all";
        Close(window);
        EXPECT_EQ(Content(Settings()), Stored);
    }
}

}  // namespace
