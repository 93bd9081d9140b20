#pragma once

#include "Reporter.h"

class QWidget;

// Shows the program's messages in modal message boxes owned by a window of the program.
class TMessageBoxReporter final : public TReporter {
public:
    explicit TMessageBoxReporter(QWidget* owner) : owner_(owner) {}

    void ShowMessage(const std::string& text) override;
    void ShowWarning(const std::string& caption, const std::string& text) override;

private:
    QWidget* owner_;
};
