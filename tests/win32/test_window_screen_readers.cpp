// What screen readers hear the main window's controls called.
#include "WindowsFixture.h"

#include <oleacc.h>

#include <string>

namespace {

// What a screen reader hears a control called.
std::wstring AccessibleName(HWND control)
{
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&accessible))))
        return L"(no accessible object)";
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    std::wstring result = L"(no name)";
    if (accessible->get_accName(self, &name) == S_OK && name)
        result = name;
    SysFreeString(name);
    accessible->Release();
    return result;
}

// The length box takes its name from the label before it.
TEST_F(MainWindow, ScreenReadersHearTheLengthBoxByItsLabel)
{
    Open();
    EXPECT_EQ(AccessibleName(Control("SpinEdit1")), L"Количество букв");
}

// The password field has no label: it carries the name the .ui gives it.
TEST_F(MainWindow, ScreenReadersHearThePasswordFieldByItsDesignedName)
{
    if (RunsUnderWine())
        GTEST_SKIP() << "Wine's accessibility layer keeps no names given through IAccPropServices";
    Open();
    EXPECT_EQ(AccessibleName(Control("EditPasw")), L"Пароль");
}

// Screen readers hear a link as a link, by its text.
TEST_F(MainWindow, ScreenReadersHearLinksAsLinks)
{
    if (RunsUnderWine())
        GTEST_SKIP() << "Wine's SysLink has no accessible object of its own";
    Open();
    IAccessible* accessible = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(Control("Label2"), static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                         reinterpret_cast<void**>(&accessible)),
              S_OK);
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT role;
    VariantInit(&role);
    accessible->get_accRole(self, &role);
    accessible->Release();
    EXPECT_EQ(role.vt, VT_I4);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_LINK);
    EXPECT_EQ(AccessibleName(Control("Label2")), L"О программе");
}

}  // namespace
