#pragma once

#include "GeneratorOptions.h"
#include "StrengthText.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// A window's top-left corner on the screen: its frame, title bar included.
struct TPoint {
    int left = 0;
    int top = 0;
    bool operator==(const TPoint&) const = default;
};

// What the main window's logic needs of a window toolkit. A front end draws the controls, hands
// the user's events to TMainForm and does what it is told here; it decides nothing itself.
// Texts are UTF-8; the password and the length box's text are UTF-16, as the controls hold them.
class TMainView {
public:
    virtual ~TMainView() = default;

    // Mirrors a box's flags. Must not report the change back as a click.
    virtual void ShowBox(TBox box, bool checked, bool enabled) = 0;

    // The length box's text as the user left it, which may be out of range or no number at all.
    virtual std::u16string LengthText() const = 0;
    virtual void ShowLength(int length) = 0;
    virtual void ShowStrength(const TStrengthText& strength) = 0;

    // Replaces the password field's text and selects all of it.
    virtual void ShowPassword(std::u16string_view password) = 0;
    // Puts the password on the clipboard, marked as a secret that clipboard histories leave out.
    // Returns false when it did not get there, because another program held the clipboard
    // throughout; the clipboard is then left as it was.
    virtual bool CopySecret(std::u16string_view password) = 0;
    virtual void SetGenerateEnabled(bool enabled) = 0;

    // A plain message box with an OK button, owned by the window.
    virtual void ShowMessage(std::string_view text) = 0;
    // A message box with a caption, a warning icon and an OK button, owned by the window.
    virtual void ShowWarning(std::string_view caption, std::string_view text) = 0;

    // Shows a fresh About window modally over this one and returns once it has closed.
    virtual void OpenAbout() = 0;

    // Where the window is, or nothing when the platform cannot tell (a Wayland session).
    virtual std::optional<TPoint> WindowPosition() const = 0;
    // Moves the window there, or to a visible place if there it could not be seen at all.
    virtual void PlaceWindow(TPoint position) = 0;

    // Calls TMainForm::SaveTimerFired once `delay` has passed, in place of any call asked for before
    // and not made yet. Only the window's own events run it, never a thread of its own.
    virtual void ScheduleSave(std::chrono::milliseconds delay) = 0;
};
