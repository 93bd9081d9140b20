#pragma once

#include <QDialog>

#include <memory>

class TLinkOpener;

namespace Ui {
class TfrmAbout;
}

// The About window: the program's name, version and description, and three links handed to the desktop.
// Whichever way it is closed, it closes with the result OK.
class TfrmAbout : public QDialog {
    Q_OBJECT

public:
    TfrmAbout(QWidget* owner, TLinkOpener& links);
    ~TfrmAbout() override;

    // The close box and Escape close the window as OK does.
    void reject() override;

private:
    void LabelWWWClick();
    void Label2Click();
    void LabelMailClick();

    std::unique_ptr<Ui::TfrmAbout> ui_;
    TLinkOpener& links_;
};

// The open About window, set by the main window while it shows one.
extern TfrmAbout* frmAbout;
