// The program's window under a window manager, as Wine shows it on a Linux desktop: openbox frames
// the window and, as it first shows it, may move it. At 192 dpi on the 1024×768 test screen the
// window is wider than the screen, so openbox moves it to the screen's left edge by its own frame,
// a place Wine tells the program as a little left of the one it asked for. Such a place is the
// window manager's, not the user's: the settings keep what they read. A move after that is saved.
// Usage: test_win32_wm PASSGEN-EXE [GoogleTest options]
#include "ProgramCopy.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

constexpr char Stored[] = "[Form]\r\nTop=200\r\nLeft=300\r\n";

// Long enough for the window manager to have placed the window and the program to have saved what
// it saves after a move, on a loaded machine.
constexpr DWORD Settled = 3000;

// Starts a copy over the stored place; its window once the window manager has placed it.
HWND StartSettled(TProgramCopy& copy, const char* name)
{
    copy.Prepare(name, Stored);
    const DWORD id = copy.Launch();
    const HWND window = id ? MainWindowOf(id) : nullptr;
    Sleep(Settled);
    return window;
}

// Closes the window as its close button does, and waits for the program to end.
void CloseAndWait(TProgramCopy& copy, HWND window)
{
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(copy.process, 30000), WAIT_OBJECT_0);
}

TEST(WindowManager, APlaceTheWindowManagerChoseKeepsTheStoredPlace)
{
    TProgramCopy copy;
    const HWND window = StartSettled(copy, "wm-placed");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ReadFile(copy.settings), Stored) << "saved before the close";

    ASSERT_NO_FATAL_FAILURE(CloseAndWait(copy, window));
    EXPECT_EQ(ReadFile(copy.settings).rfind(Stored, 0), 0u) << ReadFile(copy.settings);
}

TEST(WindowManager, AMoveAfterTheWindowIsShownIsSaved)
{
    TProgramCopy copy;
    const HWND window = StartSettled(copy, "wm-moved");
    ASSERT_NE(window, nullptr);
    RECT frame;
    GetWindowRect(window, &frame);
    // Only upwards: the window is as wide as the screen, so it has nowhere to go sideways.
    ASSERT_TRUE(SetWindowPos(window, nullptr, frame.left, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));

    ASSERT_NO_FATAL_FAILURE(CloseAndWait(copy, window));
    const std::string saved = ReadFile(copy.settings);
    EXPECT_EQ(saved.rfind("[Form]\r\nTop=60\r\n", 0), 0u) << saved;
}

}  // namespace

int main(int argc, char* argv[])
{
    return RunProgramTests(argc, argv, "test_win32_wm");
}
