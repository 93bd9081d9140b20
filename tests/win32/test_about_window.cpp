// The About window: how it opens and closes over the main window, its keys, its links, its layout
// and its looks.
#include "WindowPictures.h"
#include "WindowsFixture.h"
#include "frmAbout_U.form.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// The link's notification returns before the About window's modal loop starts: a close of the
// main window that comes while the About window is open (taskkill posts one) then destroys the link
// after its handler has returned, never inside it.
TEST_F(MainWindow, TheAboutWindowOpensOnceTheLinksClickHasReturned)
{
    Open();
    bool opened = false;
    WhileAboutIsOpen([&] {
        opened = frmAbout != nullptr;
        if (frmAbout)
            PostMessageW(frmAbout->Handle(), WM_CLOSE, 0, 0);
    });
    NotifyAboutLinkClick();
    EXPECT_FALSE(opened);
    EXPECT_EQ(frmAbout, nullptr);
    Pump(Handle());
    EXPECT_TRUE(opened);
    EXPECT_EQ(frmAbout, nullptr);
}

TEST_F(MainWindow, FocusComesBackWhenTheAboutWindowCloses)
{
    Open();
    Focus("cb_AUtoCopyToClip");
    bool ran = false;
    WhileAboutIsOpen([&] {
        ran = true;
        ASSERT_NE(frmAbout, nullptr);
        PostMessageW(frmAbout->Handle(), WM_CLOSE, 0, 0);
    });
    ClickAboutLink();
    Pump(Handle());
    EXPECT_TRUE(ran);
    EXPECT_EQ(FocusedName(), "cb_AUtoCopyToClip");
}

TEST_F(MainWindow, AboutIsModalShowsTheVersionAndHandsLinksToTheShell)
{
    Open();
    bool ran = false;
    WhileAboutIsOpen([&] {
        ran = true;
        ASSERT_NE(frmAbout, nullptr);
        HWND about = frmAbout->Handle();
        EXPECT_FALSE(IsWindowEnabled(Handle()));
        EXPECT_EQ(GetWindow(about, GW_OWNER), Handle());
        EXPECT_EQ(TextOf(about), L"О программе");
        EXPECT_EQ(TextOf(frmAbout->Control("Label4")), L"Генератор паролей 1.0.0");
        for (const char* link : {"LabelWWW", "Label2", "LabelMail"}) {
            NMLINK click{};
            click.hdr.hwndFrom = frmAbout->Control(link);
            click.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(click.hdr.hwndFrom));
            click.hdr.code = NM_CLICK;
            SendMessageW(about, WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
        }
        EXPECT_TRUE(IsWindowVisible(about));  // links leave the window open
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 1);
    });
    ClickAboutLink();
    EXPECT_TRUE(ran);
    EXPECT_EQ(frmAbout, nullptr);
    EXPECT_TRUE(IsWindowEnabled(Handle()));
    ASSERT_EQ(shell_.links.size(), 3u);
    EXPECT_EQ(shell_.links[0].rfind(L"http", 0), 0u);
    EXPECT_EQ(shell_.links[2].rfind(L"Mailto:", 0), 0u);
}

// Enter presses the About window's OK from its memo, the first control to have the focus.
TEST_F(MainWindow, EnterClosesTheAboutWindow)
{
    Open();
    bool ran = false;
    WhileAboutIsOpen([&] {
        ran = true;
        ASSERT_NE(frmAbout, nullptr);
        EXPECT_EQ(GetFocus(), frmAbout->Control("Memo2"));
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_RETURN, 1);
    });
    ClickAboutLink();
    EXPECT_TRUE(ran);
    EXPECT_EQ(frmAbout, nullptr);
}

// Tab and Shift+Tab go between the memo and OK (the memo asks its window for the next control);
// a control focused when another program takes the activation has the focus again when it is back.
TEST_F(MainWindow, AboutTabsBetweenItsMemoAndOkAndKeepsItsFocus)
{
    Open();
    std::vector<std::string> visited;
    WhileAboutIsOpen([&] {
        ASSERT_NE(frmAbout, nullptr);
        HWND about = frmAbout->Handle();
        const auto focused = [&] {
            for (const char* name : {"Memo2", "BitBtn1"}) {
                if (GetFocus() == frmAbout->Control(name))
                    return std::string(name);
            }
            return std::string("(other)");
        };
        visited.push_back(focused());
        for (const bool shift : {false, false, true, true}) {
            if (shift)
                ShiftKey(about, VK_TAB);
            else
                Key(about, VK_TAB);
            visited.push_back(focused());
        }
        AwayAndBack(about);
        visited.push_back(focused());
        Key(about, VK_TAB);
        AwayAndBack(about);
        visited.push_back(focused());
        PostMessageW(about, WM_CLOSE, 0, 0);
    });
    ClickAboutLink();
    const std::vector<std::string> expected{"Memo2", "BitBtn1", "Memo2", "BitBtn1", "Memo2", "Memo2", "BitBtn1"};
    EXPECT_EQ(visited, expected);
    EXPECT_EQ(frmAbout, nullptr);
}

// The About window stands where its table says; the links keep their designed line and centre,
// sized to their addresses.
TEST_F(MainWindow, AboutControlsStandWhereTheFormTableSays)
{
    Open();
    bool ran = false;
    WhileAboutIsOpen([&] {
        ran = true;
        ASSERT_NE(frmAbout, nullptr);
        const TfrmAbout& about = *frmAbout;
        RECT client;
        GetClientRect(about.Handle(), &client);
        EXPECT_EQ(client.right, about.Scale(frmAbout_U_Form::Form.width));
        EXPECT_EQ(client.bottom, about.Scale(frmAbout_U_Form::Form.height));
        for (const TControlRow& row : frmAbout_U_Form::Form.controls) {
            SCOPED_TRACE(std::string(row.name));
            if (row.kind == TControlKind::Panel || row.kind == TControlKind::Bevel)
                continue;
            RECT r;
            GetWindowRect(about.Control(row.name), &r);
            MapWindowPoints(nullptr, about.Handle(), reinterpret_cast<POINT*>(&r), 2);
            EXPECT_EQ(r.top, about.Scale(row.y));
            if (row.kind == TControlKind::Link) {
                const int designedCentre = about.Scale(row.x) + about.Scale(row.width) / 2;
                EXPECT_NEAR((r.left + r.right) / 2, designedCentre, 1);
                EXPECT_LE(r.right - r.left, client.right);
                continue;
            }
            EXPECT_EQ(r.left, about.Scale(row.x));
            EXPECT_EQ(r.right, about.Scale(row.x + row.width));
            EXPECT_EQ(r.bottom, about.Scale(row.y + row.height));
        }
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 1);
    });
    ClickAboutLink();
    EXPECT_TRUE(ran);
}

TEST_F(MainWindow, AboutWindowLooksAsDesigned)
{
    Open();
    InAboutWindow([](TfrmAbout& about) {
        ExpectDesignedFonts(about);
        for (const char* link : {"Label2", "LabelWWW", "LabelMail"}) ExpectDesignedLink(about, link);
        ExpectButtonPictures(about, about.Control("BitBtn1"), L"OK", L"OK_DISABLED");
    });
}

// A link that has the focus opens with Space or Enter, as a button presses.
TEST_F(MainWindow, SpaceAndEnterOpenTheFocusedLink)
{
    Open();
    bool opened = false;
    WhileAboutIsOpen([&] {
        opened = true;
        ASSERT_NE(frmAbout, nullptr);
        HWND about = frmAbout->Handle();
        for (const auto& [link, key] : {std::pair{"LabelWWW", VK_RETURN}, std::pair{"LabelMail", VK_SPACE}}) {
            SetFocus(frmAbout->Control(link));
            PostMessageW(GetFocus(), WM_KEYDOWN, static_cast<WPARAM>(key), 1);
            PostMessageW(GetFocus(), WM_KEYUP, static_cast<WPARAM>(key), static_cast<LPARAM>(0xC0000001u));
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                if (!IsDialogMessageW(about, &message)) {
                    TranslateMessage(&message);
                    DispatchMessageW(&message);
                }
            }
        }
        PostMessageW(about, WM_CLOSE, 0, 0);
    });
    Focus("Label2");
    Key(Handle(), VK_SPACE);
    EXPECT_TRUE(opened);
    ASSERT_EQ(shell_.links.size(), 2u);
    EXPECT_EQ(shell_.links[0].rfind(L"http", 0), 0u);
    EXPECT_EQ(shell_.links[1].rfind(L"Mailto:", 0), 0u);
}

}  // namespace
