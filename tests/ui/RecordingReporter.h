#pragma once

#include "Reporter.h"

#include <string>
#include <vector>

// Keeps what the program would have shown the user, instead of showing it.
class TRecordingReporter final : public TReporter {
public:
    struct TReport {
        bool warning;
        std::string caption;
        std::string text;
    };

    void ShowMessage(const std::string& text) override { reports.push_back({false, {}, text}); }
    void ShowWarning(const std::string& caption, const std::string& text) override
    {
        reports.push_back({true, caption, text});
    }

    std::vector<TReport> reports;
};
