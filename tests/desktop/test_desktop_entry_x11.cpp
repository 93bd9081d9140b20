// Docks and task bars on X11 match a window to its desktop entry by the window's class: the entry
// the program installs names the class its window really has.
#include "ProgramOnDesktop.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using namespace desktop;

using DesktopEntryOnX11Test = ProgramOnDesktopTest;

// The value of `key` in a desktop entry; empty when it has none.
std::string EntryValue(const std::string& entry, const std::string& key)
{
    std::istringstream lines(entry);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    }
    return {};
}

TEST_F(DesktopEntryOnX11Test, TheDesktopEntryNamesTheWindowsClass)
{
    StartDesktop();
    const std::string window = Start();
    ASSERT_FALSE(window.empty());
    const std::string startupClass = EntryValue(Content(PASSGEN_DESKTOP_ENTRY), "StartupWMClass");
    ASSERT_FALSE(startupClass.empty()) << "the desktop entry names no window class";
    // WM_CLASS(STRING) = "instance", "class"
    const std::string windowClass = session_->Tool({"xprop", "-id", window, "WM_CLASS"}).value_or("");
    EXPECT_NE(windowClass.find(", \"" + startupClass + "\"\n"), std::string::npos) << windowClass;
    Close(window);
}

}  // namespace
