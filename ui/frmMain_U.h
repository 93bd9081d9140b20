#pragma once

#include "Config.h"
#include "GeneratorOptions.h"
#include "RandomSource.h"
#include "Reporter.h"

#include <QWidget>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>

class QCheckBox;
class TLinkOpener;

namespace Ui {
class TfrmMain;
}

// Makes the random source ready; throws TRandomSourceError when it cannot.
using TRandomSourceFactory = std::function<std::unique_ptr<TRandomSource>()>;

// The main window. Its boxes mirror the option model, which is the one source of truth: a click
// or focus leaving a box is handed to the model, and every change the model reports (including
// those its rules and the settings loader make) is shown in the boxes at once.
class TfrmMain : public QWidget, private TOptionsObserver, private TWindowPlacement {
    Q_OBJECT

public:
    // Reads the settings from `settingsFile` and reports failures through message boxes.
    explicit TfrmMain(std::filesystem::path settingsFile, QWidget* parent = nullptr);
    // The same with other ways of telling the user, of opening the About window's links and of making
    // the random source ready.
    TfrmMain(std::filesystem::path settingsFile, TReporter& reporter, TLinkOpener& links,
             TRandomSourceFactory randomSource, QWidget* parent = nullptr);
    ~TfrmMain() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void BitBtn1Click();
    void Label2Click();

private:
    enum class TBoxEvent { Click, Exit };

    void Setup();
    void FormCreate();
    void FormClose();
    void GeneratePassword(int length, QString& password);
    void UpdateStrength();
    void BindBoxes();
    void FitLabels();

    // The handlers of the boxes with an interlock rule; each serves the box's click and its focus
    // leaving, as the names say, and hands the event to the option model.
    void cb_LatinAlfExit(TBoxEvent event) { HandleBox(TBox::cb_LatinAlf, event); }
    void cb_PropLatExit(TBoxEvent event) { HandleBox(TBox::cb_PropLat, event); }
    void cb_StrochLatExit(TBoxEvent event) { HandleBox(TBox::cb_StrochLat, event); }
    void cb_RusAlfExit(TBoxEvent event) { HandleBox(TBox::cb_RusAlf, event); }
    void cb_PropRusExit(TBoxEvent event) { HandleBox(TBox::cb_PropRus, event); }
    void cb_StrochRusClick(TBoxEvent event) { HandleBox(TBox::cb_StrochRus, event); }
    void HandleBox(TBox box, TBoxEvent event);

    QCheckBox* Box(TBox box) const { return boxes_[static_cast<std::size_t>(box)]; }

    // TOptionsObserver
    void BoxChanged(TBox box) override;
    void LengthChanged() override;

    // TWindowPlacement: the window frame's position on the screen.
    int Top() const override;
    int Left() const override;
    void SetTop(int top) override;
    void SetLeft(int left) override;

    std::unique_ptr<Ui::TfrmMain> ui;
    std::filesystem::path settingsFile_;
    std::unique_ptr<TReporter> ownReporter_;
    TReporter& reporter_;
    std::unique_ptr<TLinkOpener> ownLinks_;
    TLinkOpener& links_;
    TRandomSourceFactory makeRandomSource_;
    std::unique_ptr<TRandomSource> random_;  // empty when no strong source could be made ready
    TGeneratorOptions options_;
    std::array<QCheckBox*, BoxCount> boxes_{};
    std::array<void (TfrmMain::*)(TBoxEvent), BoxCount> handlers_{};
    bool closed_ = false;
};

// The program's main window, made by the program's entry.
extern TfrmMain* frmMain;
