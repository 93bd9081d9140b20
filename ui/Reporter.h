#pragma once

#include <string>

// The one way the program tells the user of an error. The window shows message boxes; tests
// record what would have been shown. Texts are UTF-8.
class TReporter {
public:
    virtual ~TReporter() = default;
    // A plain message box with an OK button.
    virtual void ShowMessage(const std::string& text) = 0;
    // A warning box with a caption, a warning icon and an OK button.
    virtual void ShowWarning(const std::string& caption, const std::string& text) = 0;
};
