/*
 * Keeps what the form's logic sends to its window in public fields, so a test sets the answers
 * before an action and reads the effects after it. Boxes, length text, strength and the generate
 * switch hold just the latest value, while passwords, clipboard copies, messages, placings and
 * save requests pile up in call order until a test clears them. No timer runs here: a scheduled
 * save is only noted, and the test must call the form back itself.
 */
#pragma once

#include "MainView.h"

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A main window that only remembers what the logic told it, and answers with what a test sets.
class TRecordingView final : public TMainView {
public:
    // Both flags start false, so a box that reads as enabled has been through ShowBox.
    struct TBoxState {
        bool checked = false;
        bool enabled = false;
    };
    struct TMessage {
        bool warning;
        std::string caption;
        std::string text;
        bool operator==(const TMessage&) const = default;
    };

    void ShowBox(TBox box, bool checked, bool enabled) override
    {
        boxes[static_cast<std::size_t>(box)] = {checked, enabled};
    }
    std::u16string LengthText() const override { return lengthText; }
    void ShowLength(int length) override
    {
        const std::string digits = std::to_string(length);
        // Widening char by char is enough because the digits are ASCII: 50 becomes u"50".
        lengthText.assign(digits.begin(), digits.end());
    }
    void ShowStrength(const TStrengthText& shown) override { strength = shown; }
    void ShowPassword(std::u16string_view shown) override { passwords.emplace_back(shown); }
    bool CopySecret(std::u16string_view copied) override
    {
        // A refused copy leaves no entry in clipboard; the caller learns of it from the false
        // alone.
        if (clipboardBusy)
            return false;
        clipboard.emplace_back(copied);
        return true;
    }
    void SetGenerateEnabled(bool enabled) override { generateEnabled = enabled; }
    void ShowMessage(std::string_view text) override
    {
        // Recorded before the hook runs, since the hook may call back into the form, even close
        // it.
        messages.push_back({false, {}, std::string(text)});
        if (whileMessageShows)
            whileMessageShows();
    }
    void ShowWarning(std::string_view caption, std::string_view text) override
    {
        messages.push_back({true, std::string(caption), std::string(text)});
    }
    void OpenAbout() override { ++aboutOpened; }
    std::optional<TPoint> WindowPosition() const override { return position; }
    void PlaceWindow(TPoint where) override
    {
        placedAt.push_back(where);
        // An unknown position stays unknown after a placing, though the request is still recorded.
        if (position)
            position = where;
    }

    void ScheduleSave(std::chrono::milliseconds delay) override { saveDelays.push_back(delay); }

    const TBoxState& Box(TBox box) const { return boxes[static_cast<std::size_t>(box)]; }

    std::array<TBoxState, BoxCount> boxes{};
    std::u16string lengthText = u"10";
    TStrengthText strength;
    std::vector<std::u16string> passwords;
    std::vector<std::u16string> clipboard;
    bool clipboardBusy = false;  // another program holds the clipboard
    bool generateEnabled = true;
    std::vector<TMessage> messages;
    std::function<void()> whileMessageShows;  // what happens while a message box waits for its OK
    int aboutOpened = 0;
    std::optional<TPoint> position = TPoint{};  // nothing: the platform cannot tell
    std::vector<TPoint> placedAt;
    std::vector<std::chrono::milliseconds> saveDelays;  // each save the logic asked to be called back for
};
