#pragma once

#include "Config.h"
#include "GeneratorOptions.h"
#include "MainView.h"
#include "RandomSource.h"
#include "SettingsStore.h"
#include "WindowPlace.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

// Makes the random source ready; throws TRandomSourceError when it cannot.
using TRandomSourceFactory = std::function<std::unique_ptr<TRandomSource>()>;

// Whether the user may be shown a message now. Asked only when there is one to show: asking may
// itself take time (a session manager grants it or not).
using TMayAskUser = std::function<bool()>;

// The platform's strong random source.
std::unique_ptr<TRandomSource> MakeSystemRandomSource();

// What the main window does, whatever draws it. The option model is the one truth: a front end
// hands every user event here, and from FormCreate on every change of the model is shown through
// the view at once, including those the interlock rules make; what the settings loader made is
// shown once, when it is done.
class TMainForm final : private TOptionsObserver, private TWindowPlacement {
public:
    // How long after a change the settings are saved: the clicks of a burst share one save.
    static constexpr std::chrono::milliseconds SaveDelay{1000};
    // How long after the window is first shown the window system has placed it. A window manager or
    // compositor may move a window as it shows it: to fit its frame or the screen, or to the middle
    // of the screen (sway does so with an X11 window only once the window has drawn itself, so after
    // it is shown). It has done so within this time; a move then is the window system's, not the
    // user's.
    static constexpr std::chrono::milliseconds SettleDelay{500};

    // Mirrors the designed state (every box unchecked and enabled, length 10) into the view.
    TMainForm(TMainView& view, TSettingsFiles settingsFiles,
              TRandomSourceFactory makeRandomSource = MakeSystemRandomSource, TFileIo& io = SystemFileIo());
    ~TMainForm() override;
    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    const TGeneratorOptions& Options() const { return options_; }

    // Loads the settings, places the window and makes the random source ready. A window closed while
    // the read failure's message waits goes no further.
    void FormCreate();
    // Saves the settings, once: every later call does nothing; settings as the last save left them
    // are not written again. After a load that failed, only what the user changed is saved, so the
    // values the file holds but that were never read stay.
    void FormClose();
    // Saves the settings as closing would, and the window goes on: a session's save-point. A failed
    // save is shown only when `mayAskUser` allows it; its cause is logged either way.
    void SaveNow(const TMayAskUser& mayAskUser);
    // The generate command.
    void BitBtn1Click();
    // The about command.
    void Label2Click();
    // The window has been on the screen for SettleDelay since it was first shown: it stands where the
    // window system put it.
    void WindowShown();

    // The user clicked a box (mouse or Space), which now shows `checked`.
    void BoxClick(TBox box, bool checked);
    // Keyboard focus moved from the box to another control of the window.
    void BoxExit(TBox box);
    // The length box's value was set by stepping or typing.
    void LengthValueChanged(int value);
    // The length box's text changed; the strength readout follows it as typed.
    void LengthTextChanged();
    // The window was moved, by the user or the window system; its place is saved once the moves stop.
    void WindowMoved();
    // The delay asked of the view has passed: what changed since the last save is saved, as closing
    // would save it but without a message; a save that fails is tried again at the next change and
    // at the close.
    void SaveTimerFired();

private:
    void BoxChanged(TBox box) override;
    void LengthChanged() override;

    // The settings file's window position goes through these.
    int Top() const override { return position_.top; }
    int Left() const override { return position_.left; }
    void SetTop(int top) override { position_.top = top; }
    void SetLeft(int left) override { position_.left = left; }

    // Every change of the user's, to the options or the length box's text, is saved shortly after.
    void Changed();
    void ShowBoxes();
    int TypedLength() const;
    void UpdateStrength();
    // A save made for the timer (`onlyChanges`) writes nothing while the settings are as loaded: the
    // window system's own moves when the window first shows are no change of the user's.
    void Save(const TMayAskUser& mayAskUser, bool onlyChanges = false);
    void Report(std::string_view message, std::string_view doing, const TFileError& failure,
                const TMayAskUser& mayAskUser);

    TMainView& view_;
    TSettingsStore settings_;
    TRandomSourceFactory makeRandomSource_;
    TGeneratorOptions options_;
    std::unique_ptr<TRandomSource> random_;  // empty when no strong source could be made ready
    // The settings' place of the window: as loaded, then as the last save found it.
    TPoint position_{DefaultLeft, DefaultTop};
    TUserPlace place_{position_};  // whether that place is still the one read
    // The state a failed load left, to tell the user's changes from values never read; after a save,
    // what the file holds of them.
    std::optional<TConfigValues> unread_;
    std::optional<TConfigValues> saved_;   // what the last save that worked wrote
    std::optional<TConfigValues> loaded_;  // the settings as the window was placed with them
    bool placed_ = false;                  // the window stands where the settings put it
    bool closed_ = false;
    bool savePending_ = false;  // the view has been asked for a SaveTimerFired
};
