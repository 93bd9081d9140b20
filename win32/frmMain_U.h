#pragma once

#include "FormWindow.h"
#include "MainForm.h"
#include "MainView.h"

#include <filesystem>
#include <memory>

// The main window on the Win32 API: built from ui/frmMain_U.ui's table, it hands the user's
// events to the window's logic (TMainForm) and shows what the logic tells it.
class TfrmMain final : public TFormWindow, private TMainView {
public:
    // Makes the window and its controls and runs FormCreate; the window is shown by the caller.
    TfrmMain(TSettingsFiles settingsFiles, TShell& shell,
             TRandomSourceFactory randomSource = MakeSystemRandomSource);
    ~TfrmMain() override;

    // The window's message loop: returns once the window is gone, with the quit code.
    static int Run(HWND dialog);

private:
    std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void BindBoxes();
    std::optional<LRESULT> HandleControlMessage(const TControlRow& row, HWND control, UINT message, WPARAM wParam,
                                                LPARAM lParam) override;
    void Command(int id, int code, HWND control);
    LRESULT Notify(NMHDR& header);
    // Puts the edit's selection on the clipboard as the password it is; false when nothing was copied.
    bool CopySelection(HWND edit);
    void LengthStep(int delta);
    void LengthLeft();
    void FitCaptions();

    // TMainView
    void ShowBox(TBox box, bool checked, bool enabled) override;
    std::u16string LengthText() const override;
    void ShowLength(int length) override;
    void ShowStrength(const TStrengthText& strength) override;
    void ShowPassword(std::u16string_view password) override;
    bool CopySecret(std::u16string_view password) override;
    void SetGenerateEnabled(bool enabled) override;
    void ShowMessage(std::string_view text) override;
    void ShowWarning(std::string_view caption, std::string_view text) override;
    void OpenAbout() override;
    std::optional<TPoint> WindowPosition() const override;
    void PlaceWindow(TPoint position) override;
    void ScheduleSave(std::chrono::milliseconds delay) override;

    std::array<HWND, BoxCount> boxes_{};
    bool showingLength_ = false;
    std::optional<TStrengthText> shownStrength_;
    std::unique_ptr<TMainForm> form_;
};

// The program's main window, made by the program's entry.
extern TfrmMain* frmMain;
