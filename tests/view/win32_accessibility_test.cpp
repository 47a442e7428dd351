// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
// The Windows view as a screen reader reads it: MSAA through oleacc, under
// Wine's null graphics driver, checked against the model.
#include "platform/win32/wide.h"
#include "support/harness.h"
#include "support/spoken_table.h"
#include "toolkit/controls.h"
#include "toolkit/spoken_name.h"
#include "view/view_behaviours.h"
#include "view/win32/desktop.h"
#include "view/win32/message_loop.h"
#include "view/win32/ole_session.h"
#include "view/win32/window_bridge.h"
#include "window/main_window.h"

#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using platform::win32::toUtf8;
using platform::win32::toWide;
using testing_support::Harness;

struct Release {
    void operator()(IAccessible* object) const { object->Release(); }
};
using Accessible = std::unique_ptr<IAccessible, Release>;

// The object a screen reader asks a window for.
Accessible accessibleOf(HWND window, LONG object = OBJID_CLIENT) {
    void* found = nullptr;
    if (window == nullptr || FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(object),
                                                               __uuidof(IAccessible), &found)))
        return nullptr;
    return Accessible(static_cast<IAccessible*>(found));
}

VARIANT self() {
    VARIANT id;
    VariantInit(&id);
    id.vt = VT_I4;
    id.lVal = CHILDID_SELF;
    return id;
}

std::string nameOf(IAccessible& object) {
    BSTR name = nullptr;
    if (object.get_accName(self(), &name) != S_OK || name == nullptr)
        return {};
    std::string text = toUtf8(std::wstring(name, SysStringLen(name)));
    SysFreeString(name);
    return text;
}

long numberOf(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*),
              IAccessible& object) {
    VARIANT value;
    VariantInit(&value);
    if (FAILED((object.*get)(self(), &value)) || value.vt != VT_I4)
        return -1;
    return value.lVal;
}

long roleOf(IAccessible& object) {
    return numberOf(&IAccessible::get_accRole, object);
}
long stateOf(IAccessible& object) {
    return numberOf(&IAccessible::get_accState, object);
}

// The system's role for each of the model's roles in the table.
struct RoleWord {
    const char* model;
    long role;
};
constexpr RoleWord roleWords[] = {
    {"text", ROLE_SYSTEM_TEXT},
    {"combo", ROLE_SYSTEM_COMBOBOX},
    {"list", ROLE_SYSTEM_LIST},
    {"check", ROLE_SYSTEM_CHECKBUTTON},
    {"option", ROLE_SYSTEM_RADIOBUTTON},
    {"button", ROLE_SYSTEM_PUSHBUTTON},
    {"label", ROLE_SYSTEM_STATICTEXT},
    {"group", ROLE_SYSTEM_GROUPING},
    {"progress", ROLE_SYSTEM_PROGRESSBAR},
};

long systemRole(const std::string& model) {
    for (const RoleWord& word : roleWords) {
        if (model == word.model)
            return word.role;
    }
    return -1;
}

class Win32AccessibilityTest : public testing::Test {
protected:
    view::win32::OleSession ole;
    view::win32::Desktop desktop;
    Harness h{desktop.application()};

    Win32AccessibilityTest() {
        // The end of an earlier test's program leaves its quit message behind.
        MSG quit;
        while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        view_testing::startProgram(h);
        view::win32::handleWaitingMessages();
    }

    view::win32::FormWindow* window(const std::string& form = "frmCorvane") {
        return desktop.bridge().windowOf(form);
    }
    HWND control(const std::string& name, const std::string& form = "frmCorvane") {
        view::win32::FormWindow* shown = window(form);
        return shown == nullptr ? nullptr : shown->control(name);
    }
    Accessible accessible(const std::string& name, const std::string& form = "frmCorvane") {
        return accessibleOf(control(name, form));
    }
    bool checked(const std::string& name) {
        Accessible object = accessible(name);
        return object != nullptr && (stateOf(*object) & STATE_SYSTEM_CHECKED) != 0;
    }
};

// Whether the model holds the box ticked or the option selected.
bool modelChecked(const toolkit::Control& control) {
    if (const auto* box = dynamic_cast<const toolkit::CheckBox*>(&control))
        return box->ticked();
    if (const auto* option = dynamic_cast<const toolkit::OptionButton*>(&control))
        return option->selected();
    return false;
}

// Whether the label is drawn over any part of the field (the one that lies
// above the other in the z-order wins where they overlap, unless its window's
// region leaves that part out).
bool labelDrawnOverField(HWND label, HWND field) {
    RECT labelRect{};
    RECT fieldRect{};
    RECT overlap{};
    GetWindowRect(label, &labelRect);
    GetWindowRect(field, &fieldRect);
    if (IntersectRect(&overlap, &labelRect, &fieldRect) == FALSE)
        return false;
    OffsetRect(&overlap, -labelRect.left, -labelRect.top);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    const int kind = GetWindowRgn(label, region);
    const bool drawn = kind == ERROR || RectInRegion(region, &overlap) != FALSE;
    DeleteObject(region);
    return drawn;
}

// Set CORVANE_ACCESSIBLE_WALK to see what oleacc reports for each control.
void printWalkLine(const std::string& control, IAccessible& object) {
    if (std::getenv("CORVANE_ACCESSIBLE_WALK") != nullptr)
        std::printf("%s\trole %ld\tstate %#lx\t\"%s\"\n", control.c_str(), roleOf(object),
                    stateOf(object), nameOf(object).c_str());
}

// Each row's control is spoken with the table's name, role and states, and
// stands right after its label.
void expectSpokenAsTable(const toolkit::Form& form,
                         const std::vector<testing_support::SpokenRow>& table,
                         const std::function<HWND(const std::string&)>& control) {
    for (const auto& row : table) {
        SCOPED_TRACE(row.control);
        HWND drawn = control(row.control);
        ASSERT_NE(nullptr, drawn);
        Accessible object = accessibleOf(drawn);
        ASSERT_NE(nullptr, object);
        printWalkLine(row.control, *object);
        EXPECT_EQ(row.name, nameOf(*object));
        EXPECT_EQ(systemRole(row.role), roleOf(*object));
        if (row.role == "check" || row.role == "option") {
            EXPECT_EQ(modelChecked(*form.find(row.control)),
                      (stateOf(*object) & STATE_SYSTEM_CHECKED) != 0);
        }
        const long states = stateOf(*object);
        const bool hidden = row.access == testing_support::Access::Hidden;
        EXPECT_EQ(hidden, (states & STATE_SYSTEM_INVISIBLE) != 0);
        if (hidden) {
            EXPECT_EQ(0, states & STATE_SYSTEM_FOCUSABLE) << "hidden";
        }
        EXPECT_EQ(row.access == testing_support::Access::ReadOnly,
                  (states & STATE_SYSTEM_READONLY) != 0);
        // Windows' own oleacc names a field after the label just before it in
        // the z-order (Wine's does not look there).
        if (!row.label.empty()) {
            EXPECT_EQ(control(row.label), GetWindow(drawn, GW_HWNDPREV)) << row.label;
            // The field is still drawn whole where its label overlaps it.
            EXPECT_FALSE(labelDrawnOverField(control(row.label), drawn)) << row.label;
        }
    }
}

TEST_F(Win32AccessibilityTest, EveryControlOfTheMainWindowIsSpokenAsTheTableSays) {
    expectSpokenAsTable(
        h.main(), testing_support::mainWindowSpokenTable(std::string(corvane::vendorAddress())),
        [this](const std::string& name) { return control(name); });
}

TEST(Win32RestoreAccessibilityTest, EveryControlOfTheRestoreWindowIsSpokenAsTheTableSays) {
    const view::win32::OleSession ole;
    view::win32::Desktop desktop;
    Harness h{desktop.application()};
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    view_testing::startRestoreWindow(h);
    view::win32::handleWaitingMessages();
    view::win32::FormWindow* window = desktop.bridge().windowOf("frmRestore");
    ASSERT_NE(nullptr, window);
    expectSpokenAsTable(*h.form("frmRestore"), testing_support::restoreWindowSpokenTable(),
                        [window](const std::string& name) { return window->control(name); });
}

TEST(Win32RestoreAccessibilityTest, EveryControlOfTheQuestionOfAFileThereIsSpokenAsTheTableSays) {
    const view::win32::OleSession ole;
    view::win32::Desktop desktop;
    Harness h{desktop.application()};
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    view_testing::startRestoreWindow(h);
    view_testing::askAboutTheFileThere(h);
    view::win32::handleWaitingMessages();
    view::win32::FormWindow* window = desktop.bridge().windowOf("frmConflict");
    ASSERT_NE(nullptr, window);
    expectSpokenAsTable(*h.form("frmConflict"),
                        testing_support::conflictWindowSpokenTable(R"(C:\Users\Bob\Documents)"),
                        [window](const std::string& name) { return window->control(name); });
}

// A window is Windows' own object: its client object says ROLE_SYSTEM_CLIENT
// and the caption. Wine's window object (OBJID_WINDOW) answers neither its name
// nor its role nor its state (Windows' says the caption and ROLE_SYSTEM_WINDOW),
// and a window answers OBJID_CLIENT alone itself, as Windows asks of it; so
// that object is held to Windows' answer only where it gives one.
TEST_F(Win32AccessibilityTest, EveryWindowAndItsControlsAreSpokenAsTheModelNamesThem) {
    h.click("btnHelp");
    h.click("btnEULA");
    h.click("btnBrowseForUsers");
    desktop.application().showWithoutActivating("frmProgress");
    view::win32::handleWaitingMessages();
    for (const char* formName :
         {"frmCorvane", "frmHelp", "frmEULA", "frmBrowseUsers", "frmProgress"}) {
        SCOPED_TRACE(formName);
        const toolkit::Form* model = h.form(formName);
        ASSERT_NE(nullptr, model);
        ASSERT_NE(nullptr, window(formName));
        HWND shown = window(formName)->handle();
        Accessible client = accessibleOf(shown);
        ASSERT_NE(nullptr, client);
        printWalkLine(std::string(formName) + " client", *client);
        EXPECT_EQ(model->appearance().caption, nameOf(*client));
        EXPECT_EQ(ROLE_SYSTEM_CLIENT, roleOf(*client));
        Accessible frame = accessibleOf(shown, OBJID_WINDOW);
        ASSERT_NE(nullptr, frame);
        printWalkLine(std::string(formName) + " window", *frame);
        if (roleOf(*frame) != -1) {
            EXPECT_EQ(ROLE_SYSTEM_WINDOW, roleOf(*frame));
        }
        if (!nameOf(*frame).empty()) {
            EXPECT_EQ(model->appearance().caption, nameOf(*frame));
        }
        if (std::string(formName) == "frmCorvane")
            continue; // the table above speaks for it
        for (const auto& control : model->controls()) {
            if (!control->shown())
                continue;
            SCOPED_TRACE(control->name());
            Accessible object = accessible(control->name(), formName);
            ASSERT_NE(nullptr, object);
            printWalkLine(std::string(formName) + "." + control->name(), *object);
            EXPECT_EQ(toolkit::spokenName(*control), nameOf(*object));
            EXPECT_EQ(systemRole(testing_support::roleOf(control->kind())), roleOf(*object));
        }
    }
}

// Hidden boxes and read-only fields take nothing from a screen reader: each
// action is refused and the model holds what it held.
TEST_F(Win32AccessibilityTest, WhatTheWindowHidesOrOnlyShowsTakesNoChangeFromOleacc) {
    const toolkit::Form& form = h.main();
    for (const auto& row :
         testing_support::mainWindowSpokenTable(std::string(corvane::vendorAddress()))) {
        if (row.access != testing_support::Access::Hidden &&
            row.access != testing_support::Access::ReadOnly)
            continue;
        SCOPED_TRACE(row.control);
        Accessible object = accessible(row.control);
        ASSERT_NE(nullptr, object);
        if (row.access == testing_support::Access::Hidden) {
            const auto& box = dynamic_cast<const toolkit::CheckBox&>(*form.find(row.control));
            const bool ticked = box.ticked();
            EXPECT_TRUE(FAILED(object->accDoDefaultAction(self())));
            EXPECT_EQ(ticked, box.ticked());
            continue;
        }
        const auto& field = dynamic_cast<const toolkit::TextBox&>(*form.find(row.control));
        const std::string text = field.text();
        BSTR other = SysAllocString(L"C:\\Elsewhere");
        EXPECT_EQ(E_ACCESSDENIED, object->put_accValue(self(), other));
        SysFreeString(other);
        EXPECT_TRUE(FAILED(object->accDoDefaultAction(self())));
        EXPECT_EQ(text, field.text());
        EXPECT_EQ(toWide(text), [&] {
            std::wstring shown(static_cast<size_t>(GetWindowTextLengthW(control(row.control))) + 1,
                               L'\0');
            shown.resize(static_cast<size_t>(GetWindowTextW(control(row.control), shown.data(),
                                                            static_cast<int>(shown.size()))));
            return shown;
        }()) << "as shown";
    }
}

// What a screen reader does to a control runs the model's handler once, as the
// user's own click or typing does.
TEST_F(Win32AccessibilityTest, ActionsThroughOleaccRunTheModelsHandlersOnce) {
    corvane::MainWindow& main = h.main();
    // A backup label, so that the file name is made.
    h.type("txtSpecificBackupFileName", "Daily");
    const std::string yearlyName = main.txtExampleFileName.text();

    // An option button, as a click on it.
    SendMessageW(control("optNo"), BM_CLICK, 0, 0);
    const std::string clickedName = main.txtExampleFileName.text();
    SendMessageW(control("optYes"), BM_CLICK, 0, 0);
    ASSERT_EQ(yearlyName, main.txtExampleFileName.text());
    ASSERT_NE(yearlyName, clickedName) << "the click must change the file name";
    EXPECT_EQ(S_OK, accessible("optNo")->accDoDefaultAction(self()));
    EXPECT_TRUE(main.optNo.selected());
    EXPECT_FALSE(main.optYes.selected());
    EXPECT_EQ(clickedName, main.txtExampleFileName.text());
    EXPECT_TRUE(checked("optNo"));
    EXPECT_FALSE(checked("optYes"));

    // A check box: each action toggles it once, so two bring it back.
    const bool ticked = main.chkWinZip.ticked();
    EXPECT_EQ(S_OK, accessible("chkWinZip")->accDoDefaultAction(self()));
    EXPECT_EQ(!ticked, main.chkWinZip.ticked());
    EXPECT_EQ(!ticked, checked("chkWinZip"));
    EXPECT_EQ(S_OK, accessible("chkWinZip")->accDoDefaultAction(self()));
    EXPECT_EQ(ticked, main.chkWinZip.ticked());
    EXPECT_EQ(ticked, checked("chkWinZip"));

    // A field's value, as typed: the file name made from it follows.
    BSTR label = SysAllocString(L"Weekly");
    EXPECT_EQ(S_OK, accessible("txtSpecificBackupFileName")->put_accValue(self(), label));
    SysFreeString(label);
    EXPECT_EQ("Weekly", main.txtSpecificBackupFileName.text());
    EXPECT_NE(std::string::npos, main.txtExampleFileName.text().find("Weekly"))
        << main.txtExampleFileName.text();

    // A button opens what its click opens.
    EXPECT_EQ(nullptr, window("frmHelp"));
    EXPECT_EQ(S_OK, accessible("btnHelp")->accDoDefaultAction(self()));
    view::win32::handleWaitingMessages();
    ASSERT_NE(nullptr, window("frmHelp"));

    // A field the user cannot type into takes no value from a screen reader
    // either (Wine's own object would set it).
    const auto& help = dynamic_cast<const toolkit::TextBox&>(*h.form("frmHelp")->find("txtHelp"));
    const std::string helpText = help.text();
    BSTR other = SysAllocString(L"other");
    EXPECT_EQ(E_ACCESSDENIED, accessible("txtHelp", "frmHelp")->put_accValue(self(), other));
    SysFreeString(other);
    EXPECT_EQ(helpText, help.text());
}

} // namespace
