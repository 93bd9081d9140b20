#pragma once

#include "RecordingLinkOpener.h"
#include "RecordingReporter.h"
#include "frmMain_U.h"
#include "PasswordComposer.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>

// Lets GoogleTest print a QString as text in its failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// The main window made as the program makes it, but with its settings file in a fresh temporary
// folder and its messages recorded.
class MainWindowTest : public ::testing::Test {
protected:
    void WriteSettings(const std::string& text) const { std::ofstream(settingsFile) << text; }
    std::string ReadSettings() const { return ReadFile(settingsFile); }

    // Creates the window (FormCreate runs) and shows it with keyboard focus.
    void Open(TRandomSourceFactory randomSource = [] { return std::make_unique<TSystemRandomSource>(); })
    {
        window = std::make_unique<TfrmMain>(settingsFile, reporter, links, std::move(randomSource));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    template <class T = QCheckBox>
    T* Control(const char* name) const
    {
        T* control = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    // A click in the middle of the box's indicator, where a user aims.
    void ClickBox(const char* name) const
    {
        QCheckBox* box = Control(name);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }

    void Press(Qt::Key key) const { QTest::keyClick(QApplication::focusWidget(), key); }

    struct TBoxState {
        const char* name;
        bool checked;
        bool enabled;
    };

    void ExpectBoxes(std::initializer_list<TBoxState> expected) const
    {
        for (const TBoxState& box : expected) {
            const QCheckBox* widget = Control(box.name);
            ASSERT_NE(widget, nullptr);
            EXPECT_EQ(widget->isChecked(), box.checked) << box.name;
            EXPECT_EQ(widget->isEnabled(), box.enabled) << box.name;
        }
    }

    QString Password() const { return Control<QLineEdit>("EditPasw")->text(); }

    QTemporaryDir dir;
    std::filesystem::path settingsFile = std::filesystem::path(dir.path().toStdString()) / "passgen.INI";
    TRecordingReporter reporter;
    TRecordingLinkOpener links;
    std::unique_ptr<TfrmMain> window;
};
