#pragma once

#include "MainForm.h"
#include "MainView.h"
#include "Reporter.h"

#include <QWidget>

#include <array>
#include <filesystem>
#include <memory>

class QCheckBox;
class QSessionManager;
class QTimer;
class TLinkOpener;
class TReadableColours;

namespace Ui {
class TfrmMain;
}

// The main window on Qt: it draws the form from its .ui file, hands the user's events to the
// window's logic (TMainForm) and shows what the logic tells it.
class TfrmMain : public QWidget, private TMainView {
    Q_OBJECT

public:
    // Reads the settings from `settingsFiles` and reports failures through message boxes.
    explicit TfrmMain(TSettingsFiles settingsFiles, QWidget* parent = nullptr);
    // The same with other ways of telling the user, of opening the About window's links and of making
    // the random source ready.
    TfrmMain(TSettingsFiles settingsFiles, TReporter& reporter, TLinkOpener& links,
             TRandomSourceFactory randomSource, QWidget* parent = nullptr);
    ~TfrmMain() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void BitBtn1Click() { form_->BitBtn1Click(); }
    void Label2Click() { form_->Label2Click(); }
    void CommitData(QSessionManager& manager);

private:
    void Setup(TRandomSourceFactory randomSource);
    void FormCreate() { form_->FormCreate(); }
    void FormClose() { form_->FormClose(); }
    void BindBoxes();

    QCheckBox* Box(TBox box) const { return boxes_[static_cast<std::size_t>(box)]; }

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

    std::unique_ptr<Ui::TfrmMain> ui;
    TSettingsFiles settingsFiles_;
    std::unique_ptr<TReporter> ownReporter_;
    TReporter& reporter_;
    std::unique_ptr<TLinkOpener> ownLinks_;
    TLinkOpener& links_;
    std::array<QCheckBox*, BoxCount> boxes_{};
    TReadableColours* colours_ = nullptr;  // owned by the window
    QTimer* saveTimer_ = nullptr;          // owned by the window
    std::unique_ptr<TMainForm> form_;
};

// The program's main window, made by the program's entry.
extern TfrmMain* frmMain;

// Whether a Qt platform can tell and set where a top-level window stands on the screen; a Wayland
// session cannot.
bool PlatformKnowsWindowPositions(const QString& platformName);
