// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
// The Windows view under Wine's null graphics driver, driven as a user drives it:
// window messages to Windows' own controls.
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"
#include "scenario/scenario_runner.h"
#include "support/harness.h"
#include "support/scenario_test.h"
#include "support/temp_folder.h"
#include "support/tool_stand_in.h"
#include "support/zip_contents.h"
#include "toolkit/controls.h"
#include "toolkit/label_row.h"
#include "view/view_behaviours.h"
#include "view/win32/control_class.h"
#include "view/win32/desktop.h"
#include "view/win32/install_tool.h"
#include "view/win32/message_loop.h"
#include "view/win32/window_bridge.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace {

using platform::win32::toUtf8;
using testing_support::Harness;
using toolkit::ControlKind;
using view::win32::FormWindow;

// The length Windows gives leaves out the terminator, so the buffer takes one more: "OK" has
// length 2, gets 3 characters, and is cut back to the 2 that GetWindowTextW says it copied. A null
// handle also reads as an empty string, so a test that expects an empty text should first check
// that the window is there.
std::string textOf(HWND window) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return toUtf8(text);
}

// The buffer holds 63 characters and the terminator, and a longer class name would be cut; the
// longest compared here, msctls_progress32, has 17. When the call fails, as it does on a null
// handle, the zeroed buffer gives an empty string, which matches none of the class names tested
// for.
std::string classOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return toUtf8(name);
}

// A message box of this thread's that is up now, or null.
HWND openBox() {
    // The callback takes no captures, so the address of this variable travels through the LPARAM
    // and the callback writes the window it finds there. It stays null when the enumeration ends
    // without a match.
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM out) -> BOOL {
            // #32770 is the class Windows gives its own dialog boxes, message boxes and the folder
            // browser alike. The visibility test passes over a dialog that is created but not yet
            // shown.
            if (classOf(window) != "#32770" || IsWindowVisible(window) == FALSE)
                return TRUE;
            *reinterpret_cast<HWND*>(out) = window;
            // Returning FALSE ends the enumeration, so the first visible dialog found is the
            // answer even if more than one is up.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Runs `watch` every few milliseconds while the test waits in a modal loop of
// Windows' or of the program's.
class Ticker {
public:
    // SetTimer's callback carries no pointer of the caller's, so the live object is kept in a
    // static slot that tick reads. There is one slot: a second Ticker made while the first lives
    // would take the callbacks over, and its end would leave the first without any.
    explicit Ticker(std::function<void()> watch) : m_watch(std::move(watch)) {
        current() = this;
        // With no window given, Windows ignores the id passed in and returns a new one, which
        // KillTimer needs. The callback runs when a message loop of this thread dispatches
        // WM_TIMER, so the watch runs on the test's own thread, between messages, and needs no
        // locking.
        m_timer = SetTimer(nullptr, 0, 10, tick);
    }
    ~Ticker() {
        // KillTimer does not take back a WM_TIMER already posted, so tick may still be called
        // afterwards. Emptying the slot as well makes such a late call do nothing instead of
        // reaching a destroyed object.
        KillTimer(nullptr, m_timer);
        current() = nullptr;
    }
    // A copy would stop the same timer and empty the same slot when it went, while the first
    // object still counted on both.
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;

private:
    static Ticker*& current() {
        static Ticker* ticker = nullptr;
        return ticker;
    }
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
        if (current() != nullptr)
            current()->m_watch();
    }
    std::function<void()> m_watch;
    UINT_PTR m_timer = 0;
};

// What a font is made of, to compare two: its height, width, weight and face.
std::string logicalFont(HFONT font) {
    // The fonts are compared by what they describe because two different handles may stand for the
    // same font. Zeroing first means that a null font handle gives three zeros and an empty face,
    // not leftover memory.
    LOGFONTW look{};
    GetObjectW(font, sizeof look, &look);
    return std::to_string(look.lfHeight) + " " + std::to_string(look.lfWidth) + " " +
           std::to_string(look.lfWeight) + " " + toUtf8(look.lfFaceName);
}

// Puts a carriage return before each line feed that lacks one, as an edit control needs to break
// the line: "a\nb\r\n" becomes "a\r\nb\r\n". The test for i == 0 comes first so that a text
// starting with a line feed never looks at the character before it.
std::string crlf(std::string text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

// The program started in a view that has just been made; the end of an
// earlier test's program leaves its quit message behind.
void startProgram(Harness& h) {
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    // The qualified name matters: without it this function would call itself.
    view_testing::startProgram(h);
    // Messages posted while the program started are handled here, so a test's first look at the
    // windows comes after them.
    view::win32::handleWaitingMessages();
}

// The control tells its window what the user did, as Windows' controls do.
void notify(HWND control, unsigned code) {
    // Messages such as CB_SETCURSEL and LB_SETCURSEL change a control without telling its parent,
    // so the tests send the notification themselves. WM_COMMAND carries the control's id in the
    // low word, the code in the high word and the control's handle in the LPARAM.
    SendMessageW(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                 reinterpret_cast<LPARAM>(control));
}

// A key as the keyboard gives it: to the control with the focus, through the
// program's message loop.
void press(WPARAM key) {
    // The key is posted, not sent, because a sent message goes straight to the window procedure
    // and would skip whatever the loop does with Tab, Enter and Escape. The target is whatever has
    // the focus at this moment; with no focus the message belongs to no window and no control sees
    // it.
    PostMessageW(GetFocus(), WM_KEYDOWN, key, 0);
    view::win32::handleWaitingMessages();
}

// The fixture for tests that look at both sides: `h` drives and reads the model, `desktop` holds
// the windows drawn for it. The program is started in the constructor, so each test begins with
// the main window up.
class Win32ViewTest : public testing::Test {
protected:
    // Declared before the harness because the harness is built on this desktop's application;
    // members are destroyed in reverse, so the harness also goes first.
    view::win32::Desktop desktop;
    Harness h{desktop.application()};

    Win32ViewTest() : Win32ViewTest(view::win32::Look::ofScreen()) {}
    // As a screen of the look's DPI draws the windows (Wine reads the DPI once,
    // when a program starts).
    explicit Win32ViewTest(const view::win32::Look& look) : desktop(look) { startProgram(h); }

    // Gives null when the form has no window, which is how the tests see that a form has been
    // unloaded. control() passes that null on, so a test should assert on the handle before
    // trusting what messages to it answer.
    FormWindow* window(const std::string& form = "frmCorvane") {
        return desktop.bridge().windowOf(form);
    }
    HWND control(const char* name, const std::string& form = "frmCorvane") {
        FormWindow* shown = window(form);
        return shown == nullptr ? nullptr : shown->control(name);
    }
    // Asks Windows for the focus, not the model, so that the two can be compared. A dash means
    // that the focus is on none of the main window's controls; the main window itself must be
    // loaded.
    std::string focused() {
        const std::string* name = window()->controlOf(GetFocus());
        return name == nullptr ? "-" : *name;
    }
};

// The Windows view as a user drives it: window messages to its controls.
class Win32Driver : public view_testing::ViewDriver {
public:
    // The program starts in the body, once both the desktop and the harness members exist.
    Win32Driver() { startProgram(h); }

    Harness& harness() override { return h; }

    // Selecting from 0 to -1 takes the whole text, and one backspace then deletes it through the
    // control's own editing, as a user would, instead of setting the text from outside.
    void emptyField(const std::string& name) override {
        SendMessageW(control(name), EM_SETSEL, 0, -1);
        SendMessageW(control(name), WM_CHAR, VK_BACK, 0);
    }
    // Sends one WM_CHAR for each byte, so it suits ASCII text: a letter that UTF-8 writes in two
    // bytes would arrive as two characters. The messages go to the named control directly,
    // whatever has the focus.
    void typeKeys(const std::string& name, const std::string& text) override {
        for (const char c : text)
            SendMessageW(control(name), WM_CHAR, static_cast<WPARAM>(c), 0);
    }
    void pickNextItem(const std::string& name) override {
        HWND combo = control(name);
        h.act({toolkit::Input::Kind::Focus, "frmCorvane", name});
        // With nothing chosen CB_GETCURSEL answers -1, so adding one picks item 0. On the last
        // item the next index is out of range, and Windows then clears the choice instead of
        // staying where it is.
        const LRESULT at = SendMessageW(combo, CB_GETCURSEL, 0, 0);
        SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(at + 1), 0);
        // CB_SETCURSEL raises no CBN_SELCHANGE of its own; without this the screen would show the
        // new item and the model would never hear of it.
        notify(combo, CBN_SELCHANGE);
    }
    void focus(const std::string& name) override {
        h.act({toolkit::Input::Kind::Focus, "frmCorvane", name});
    }
    void pressEnter() override { press(VK_RETURN); }
    void pressKey(const std::string& name, const std::string& form,
                  view_testing::Key key) override {
        // press() posts to whatever has the focus in Windows, so the focus is first put on the
        // named control, which may be in a window other than the main one.
        SetFocus(control(name, form));
        press(virtualKey(key));
    }
    void click(const std::string& button, const std::string& form) override {
        // BM_CLICK is sent, so the call comes back only when the click has been fully handled,
        // including any message box it opened. Something that must act on such a box has to run
        // from a timer meanwhile, as in runWatching.
        SendMessageW(control(button, form), BM_CLICK, 0, 0);
    }

    std::string shownText(const std::string& name, const std::string& form) override {
        return textOf(control(name, form));
    }
    bool visible(const std::string& name) override {
        // IsWindowVisible looks at the parents too, so a control inside a hidden frame or window
        // counts as not visible even if its own style says it is shown.
        return IsWindowVisible(control(name)) != FALSE;
    }
    // Reads the chosen row of a list that takes one choice, so the result holds one text or none.
    // The row is read as the list box shows it, in its own order, not by the model's index.
    std::vector<std::string> shownSelection(const std::string& name,
                                            const std::string& form) override {
        HWND list = control(name, form);
        const LRESULT at = SendMessageW(list, LB_GETCURSEL, 0, 0);
        if (at == LB_ERR)
            return {};
        // LB_GETTEXTLEN leaves out the terminator that LB_GETTEXT writes, hence the extra
        // character; the count LB_GETTEXT returns then cuts it off again.
        std::wstring text(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, at, 0)) + 1, L'\0');
        text.resize(static_cast<size_t>(
            SendMessageW(list, LB_GETTEXT, at, reinterpret_cast<LPARAM>(text.data()))));
        return {toUtf8(text)};
    }
    bool checked(const std::string& name) override {
        return SendMessageW(control(name), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    std::string focused() override {
        const std::string* name = window("frmCorvane")->controlOf(GetFocus());
        return name == nullptr ? "-" : *name;
    }
    view_testing::Pointer pointer() override {
        // LoadCursorW hands out the shared system cursor, the same handle at each call, so
        // comparing handles is enough and nothing has to be freed.
        return GetCursor() == LoadCursorW(nullptr, IDC_WAIT) ? view_testing::Pointer::Wait
                                                             : view_testing::Pointer::Normal;
    }
    view_testing::Frame mainFrame() override {
        HWND main = window("frmCorvane")->handle();
        const auto style = static_cast<DWORD>(GetWindowLongW(main, GWL_STYLE));
        RECT client{};
        GetClientRect(main, &client);
        // A client rectangle starts at 0,0, so its right and bottom are the width and height
        // inside the frame.
        return {(style & WS_THICKFRAME) != 0,
                (style & WS_MINIMIZEBOX) != 0,
                (style & WS_MAXIMIZEBOX) != 0,
                client.right,
                client.bottom,
                textOf(main)};
    }
    int pixels(int twips) override { return view::win32::Look::ofScreen().pixels(twips); }
    std::string lineBreak() override { return "\r\n"; }
    bool hasWindow(const std::string& form) override { return window(form) != nullptr; }
    bool mainWindowActive() override { return GetActiveWindow() == window("frmCorvane")->handle(); }
    // -1 tells a progress window that is absent or hidden from a bar that stands at 0.
    int progressPosition() override {
        FormWindow* progress = window("frmProgress");
        if (progress == nullptr || IsWindowVisible(progress->handle()) == FALSE)
            return -1;
        return static_cast<int>(SendMessageW(progress->control("pbrProgress"), PBM_GETPOS, 0, 0));
    }

    void runWatching(const std::function<void()>& watch,
                     const std::function<void()>& action) override {
        // The ticker needs a name: an unnamed temporary would be destroyed at the end of its own
        // statement, before the action ran. The watch is called only while the action runs a
        // message loop, because that is where the timer's messages are dispatched.
        const Ticker ticker(watch);
        action();
    }
    std::optional<view_testing::BoxSeen> openBox() override {
        // The leading colons choose the free function above; the bare name here would mean this
        // member.
        HWND box = ::openBox();
        if (box == nullptr)
            return std::nullopt;
        view_testing::BoxSeen seen{textOf(box), {}, {}};
        for (HWND child : childrenOf(box)) {
            const std::string text = textOf(child);
            // A message box's icon is a Static control as well, one without text, so empty ones
            // are passed over and the message is what remains.
            if (classOf(child) == "Static" && !text.empty())
                seen.text = text;
            if (classOf(child) == "Button")
                seen.buttons.push_back(withoutAmpersands(text));
        }
        // Sorted so that a test can name the buttons without depending on the order in which the
        // box lays out its child windows.
        std::sort(seen.buttons.begin(), seen.buttons.end());
        return seen;
    }
    void answerBox(const std::string& caption) override {
        // With no box up the handle is null, childrenOf gives an empty list, and nothing is
        // posted.
        HWND box = ::openBox();
        for (HWND child : childrenOf(box)) {
            // Captions are compared without their access-key marks, so a button whose text is
            // "&Yes" answers to "Yes". The command is posted, which lets a timer callback that
            // calls this return before the box starts to close.
            if (classOf(child) == "Button" && withoutAmpersands(textOf(child)) == caption)
                PostMessageW(box, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(child), BN_CLICKED),
                             reinterpret_cast<LPARAM>(child));
        }
    }
    // Gives the box the OK command by its id without looking for the button, so it is for boxes
    // that have one; answerBox chooses among several by caption.
    void dismissBox() override {
        PostMessageW(::openBox(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
    // Wine leaves no window active when the tool's closes.
    std::unique_ptr<view_testing::ForeignWindow> activateForeignWindow() override {
        return std::make_unique<OtherWindow>();
    }

private:
    // A window of its own, shown and activated.
    class OtherWindow : public view_testing::ForeignWindow {
    public:
        // The window belongs to the test's own thread, because GetActiveWindow reports only on the
        // calling thread's windows and active() could not see one of another process.
        OtherWindow()
            : m_window(CreateWindowExW(0, L"STATIC", L"corvane-zip",
                                       WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                       nullptr, nullptr, nullptr)) {
            // Windows may refuse to let a process take the foreground, so the window is also made
            // active within this thread, which is what active() asks about.
            SetForegroundWindow(m_window.get());
            SetActiveWindow(m_window.get());
        }
        bool active() const override { return GetActiveWindow() == m_window.get(); }

    private:
        struct Destroy {
            void operator()(HWND window) const { DestroyWindow(window); }
        };
        // HWND is itself a pointer type, so its pointee is named here to let unique_ptr hold one.
        // The window is destroyed with the object, which ends the time it can be the active one.
        std::unique_ptr<std::remove_pointer_t<HWND>, Destroy> m_window;
    };

    static WPARAM virtualKey(view_testing::Key key) {
        switch (key) {
        case view_testing::Key::Down:
            return VK_DOWN;
        case view_testing::Key::Up:
            return VK_UP;
        case view_testing::Key::Escape:
            // Escape leaves the switch and is returned below, so the function ends in a return on
            // every path.
            break;
        }
        return VK_ESCAPE;
    }
    // Lists direct children only, not children of children, from the top of the stacking order
    // down. A null window gives an empty list.
    static std::vector<HWND> childrenOf(HWND window) {
        std::vector<HWND> children;
        for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT))
            children.push_back(child);
        return children;
    }
    static std::string withoutAmpersands(std::string caption) {
        // Takes out every ampersand, also a doubled one that Windows would draw as a single "&":
        // "A && B" becomes "A" and "B" with two spaces between.
        caption.erase(std::remove(caption.begin(), caption.end(), '&'), caption.end());
        return caption;
    }
    FormWindow* window(const std::string& form) { return desktop.bridge().windowOf(form); }
    HWND control(const std::string& name, const std::string& form = "frmCorvane") {
        FormWindow* shown = window(form);
        return shown == nullptr ? nullptr : shown->control(name);
    }

    // The order of these two counts: the harness is built on the desktop's application and must be
    // destroyed before it.
    view::win32::Desktop desktop;
    Harness h{desktop.application()};
};

// The class the model's kind is drawn with, and the style bits that say how.
struct KindLook {
    ControlKind kind;
    const char* className;
};
// Check boxes, option buttons, command buttons and frames all share the class Button, so the class
// alone does not tell them apart; expectStyle does that by the style bits. A kind missing from
// this table gets no class check at all, so a new kind needs a row here.
constexpr KindLook kindLooks[] = {
    {ControlKind::TextBox, "Edit"},
    {ControlKind::ComboBox, "ComboBox"},
    {ControlKind::ListBox, "ListBox"},
    {ControlKind::CheckBox, "Button"},
    {ControlKind::OptionButton, "Button"},
    {ControlKind::CommandButton, "Button"},
    {ControlKind::Label, "Static"},
    {ControlKind::Frame, "Button"},
    {ControlKind::ProgressBar, "msctls_progress32"},
};

void expectStyle(const toolkit::Control& control, DWORD style) {
    const toolkit::Appearance& look = control.appearance();
    // The button type is a number held in the low bits, not a set of flags, so it must be masked
    // out and compared whole. BS_GROUPBOX is 7, which contains the bits of BS_CHECKBOX (2) and
    // BS_RADIOBUTTON (4); testing single bits would take a frame for either.
    const DWORD buttonType = style & BS_TYPEMASK;
    switch (control.kind()) {
    case ControlKind::TextBox:
        EXPECT_EQ(look.multiLine, (style & ES_MULTILINE) != 0);
        EXPECT_EQ(look.readOnly, (style & ES_READONLY) != 0);
        // The model may ask for a scroll bar on a box of one line; the window is expected to have
        // one only when the box also has several lines.
        EXPECT_EQ(look.multiLine && look.verticalScrollBar, (style & WS_VSCROLL) != 0);
        break;
    case ControlKind::ComboBox:
        // The low two bits are a number too: CBS_SIMPLE is 1, CBS_DROPDOWN 2 and CBS_DROPDOWNLIST
        // 3. Testing for bit 2 alone would also accept the drop-down list, in which nothing can be
        // typed.
        EXPECT_EQ(static_cast<DWORD>(CBS_DROPDOWN), style & 3u) << "text can be typed";
        break;
    case ControlKind::ListBox:
        EXPECT_EQ(look.sorted, (style & LBS_SORT) == LBS_SORT);
        // Without LBS_NOTIFY a list box tells its parent nothing of a new choice or a double
        // click, and the model would not follow the user.
        EXPECT_NE(0u, style & LBS_NOTIFY);
        break;
    case ControlKind::CheckBox:
        // The plain type, not BS_AUTOCHECKBOX: a click then does not change the tick by itself,
        // and the mark shown is the one the program sets. The option button below is held to the
        // same rule.
        EXPECT_EQ(static_cast<DWORD>(BS_CHECKBOX), buttonType);
        break;
    case ControlKind::OptionButton:
        EXPECT_EQ(static_cast<DWORD>(BS_RADIOBUTTON), buttonType);
        break;
    case ControlKind::CommandButton:
        // A button styled as a link is painted by the program, so it has the owner-drawn type in
        // place of the push button's.
        EXPECT_EQ(view::win32::isLinkStyled(control) ? static_cast<DWORD>(BS_OWNERDRAW)
                                                     : static_cast<DWORD>(BS_PUSHBUTTON),
                  buttonType);
        break;
    case ControlKind::Frame:
        EXPECT_EQ(static_cast<DWORD>(BS_GROUPBOX), buttonType);
        break;
    case ControlKind::Label:
    case ControlKind::ProgressBar:
        break;
    }
}

// The text a control shows: a box's text, anything else its caption.
std::string modelText(const toolkit::Control& control) {
    // The model may separate lines with a bare line feed while the edit control holds carriage
    // return and line feed, so the text is brought to the control's form before the two are
    // compared.
    if (auto* box = dynamic_cast<const toolkit::TextBox*>(&control))
        return crlf(box->text());
    if (auto* combo = dynamic_cast<const toolkit::ComboBox*>(&control))
        return combo->text();
    return control.caption();
}

std::string tooltipOf(HWND tooltips, HWND form, HWND control) {
    wchar_t text[1024] = {};
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // A tooltip control finds a tool by the pair of window and id, here the form and the control's
    // own handle. If the pair was never registered, the buffer stays empty and the comparison with
    // the model's tooltip fails.
    tool.hwnd = form;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = text;
    SendMessageW(tooltips, TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&tool));
    return toUtf8(text);
}

// The control's face, weight and underline are the model's; a label's colours
// are what its window paints it with.
void expectFontAndColours(const toolkit::Control& control, HWND form, HWND drawn) {
    // A control without a font of its own takes its form's.
    const toolkit::Font& font =
        control.appearance().font ? *control.appearance().font : control.form().appearance().font;
    LOGFONTW shown{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(drawn, WM_GETFONT, 0, 0)), sizeof shown,
               &shown);
    EXPECT_EQ(font.face, toUtf8(shown.lfFaceName));
    EXPECT_EQ(font.bold, shown.lfWeight >= FW_BOLD);
    EXPECT_EQ(font.underline, shown.lfUnderline != 0);
    const toolkit::Appearance& look = control.appearance();
    // The colour check needs a label that names both colours; other controls and labels with only
    // one of them stop after the font.
    if (control.kind() != ControlKind::Label || !look.background || !look.foreground)
        return;
    HDC dc = CreateCompatibleDC(nullptr);
    // The form is asked as Windows asks it before painting a label: it sets the text colour on the
    // device context and returns the background brush. A memory context is enough, as nothing is
    // drawn. The brush stays with the window that gave it; only the context made here is deleted.
    const auto brush = reinterpret_cast<HBRUSH>(SendMessageW(
        form, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(drawn)));
    LOGBRUSH painted{};
    GetObjectW(brush, sizeof painted, &painted);
    EXPECT_EQ(view::win32::Look::colour(*look.background), painted.lbColor);
    EXPECT_EQ(view::win32::Look::colour(*look.foreground), GetTextColor(dc));
    DeleteDC(dc);
}

TEST_F(Win32ViewTest, EveryControlOfEveryFormIsTheModelsControl) {
    h.click("btnHelp");
    h.click("btnEULA");
    h.click("btnBrowseForUsers");
    // The progress form is shown directly, so no backup has to run for its controls to be
    // compared.
    desktop.application().showWithoutActivating("frmProgress");
    view::win32::handleWaitingMessages();
    const view::win32::Look look = view::win32::Look::ofScreen();
    for (const char* form : {"frmCorvane", "frmHelp", "frmEULA", "frmBrowseUsers", "frmProgress"}) {
        const toolkit::Form* model = h.form(form);
        FormWindow* shown = window(form);
        ASSERT_NE(nullptr, model) << form;
        ASSERT_NE(nullptr, shown) << form;
        EXPECT_EQ(model->appearance().caption, textOf(shown->handle()));
        for (const auto& control : model->controls()) {
            SCOPED_TRACE(std::string(form) + "." + control->name());
            HWND drawn = shown->control(control->name());
            ASSERT_NE(nullptr, drawn);
            for (const KindLook& kind : kindLooks) {
                if (kind.kind == control->kind()) {
                    EXPECT_EQ(kind.className, classOf(drawn));
                }
            }
            expectStyle(*control, static_cast<DWORD>(GetWindowLongW(drawn, GWL_STYLE)));
            // Where the model puts it, in the window's client area.
            RECT expected = look.pixels(control->appearance().rect);
            // The model places a control relative to its container, so the offset of each
            // container up the chain is added. A control at 10,20 in a frame at 100,50 is expected
            // at 110,70. The walk ends when find gives null, at a control that sits on the form
            // itself.
            for (const toolkit::Control* parent = model->find(control->appearance().parent);
                 parent != nullptr; parent = model->find(parent->appearance().parent)) {
                const RECT outer = look.pixels(parent->appearance().rect);
                OffsetRect(&expected, outer.left, outer.top);
            }
            RECT actual;
            GetWindowRect(drawn, &actual);
            // GetWindowRect answers in screen coordinates; a null source window says so. The
            // rectangle is passed as two points, its top left and bottom right corners.
            MapWindowPoints(nullptr, shown->handle(), reinterpret_cast<POINT*>(&actual), 2);
            EXPECT_EQ(expected.left, actual.left);
            EXPECT_EQ(expected.top, actual.top);
            EXPECT_EQ(expected.right, actual.right);
            if (control->kind() != ControlKind::ComboBox) { // its height is its font's
                EXPECT_EQ(expected.bottom, actual.bottom);
            }
            // List boxes and progress bars have no caption to compare, and the text of an upright
            // control is not compared here either.
            if (!view::win32::isUpright(*control) && control->kind() != ControlKind::ListBox &&
                control->kind() != ControlKind::ProgressBar) {
                EXPECT_EQ(modelText(*control), textOf(drawn));
            }
            expectFontAndColours(*control, shown->handle(), drawn);
            if (!control->appearance().tooltip.empty()) {
                EXPECT_EQ(control->appearance().tooltip,
                          tooltipOf(shown->tooltips(), shown->handle(), drawn));
            }
            EXPECT_EQ(control->shown(), IsWindowVisible(drawn) != FALSE);
            EXPECT_EQ(control->enabled(), IsWindowEnabled(drawn) != FALSE);
        }
    }
}

// A control's own device context, with the font the control draws with
// selected while it lives.
class ControlDc {
public:
    explicit ControlDc(HWND control)
        : m_control(control), m_dc(GetDC(control)),
          m_previous(SelectObject(
              m_dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)))) {}
    ~ControlDc() {
        // The earlier font goes back before the context is released, so the control's font is not
        // left selected in it.
        SelectObject(m_dc, m_previous);
        ReleaseDC(m_control, m_dc);
    }
    // A copy would release the same device context twice.
    ControlDc(const ControlDc&) = delete;
    ControlDc& operator=(const ControlDc&) = delete;
    HDC get() const { return m_dc; }

private:
    // The order of these members is the order in which they are set: m_previous comes from
    // selecting a font into m_dc, so m_dc must stay above it.
    HWND m_control;
    HDC m_dc;
    HGDIOBJ m_previous;
};

// The widest line of a control's caption as Windows draws it: measured on the
// control's own device context in its font, an '&' marking the next letter
// unless the control shows it as it is.
int drawnCaptionWidth(HWND shown) {
    std::wstring caption(static_cast<size_t>(GetWindowTextLengthW(shown)) + 1, L'\0');
    caption.resize(static_cast<size_t>(
        GetWindowTextW(shown, caption.data(), static_cast<int>(caption.size()))));
    const auto style = static_cast<DWORD>(GetWindowLongW(shown, GWL_STYLE));
    // The class is tested first because the same bit in the style of a button means something
    // else. Without DT_NOPREFIX the "&" of "&Help" takes no width; with it the sign is measured
    // like any letter.
    const UINT prefix = classOf(shown) == "Static" && (style & SS_NOPREFIX) != 0 ? DT_NOPREFIX : 0u;
    const ControlDc dc(shown);
    RECT extent{};
    // DT_CALCRECT measures and draws nothing, stretching the rectangle to the widest line. No word
    // wrapping is asked for, so only line breaks in the caption itself start a new line, and a
    // caption that relies on wrapping measures as one long line.
    DrawTextW(dc.get(), caption.c_str(), static_cast<int>(caption.size()), &extent,
              DT_CALCRECT | DT_LEFT | DT_EXPANDTABS | prefix);
    return extent.right - extent.left;
}

// The width of the control's client area that is left for its caption: what
// a check box's square or an option button's dot and the gap after it take, a
// button's edges, and a frame's edges and the gaps beside its title, are not.
int captionRoomOnScreen(ControlKind kind, HWND shown) {
    RECT client{};
    GetClientRect(shown, &client);
    switch (kind) {
    case ControlKind::CheckBox:
    case ControlKind::OptionButton:
        // With a client area of 120 pixels and a check mark metric of 15, the caption has 120 - 15
        // - 6 = 99 pixels.
        return client.right - GetSystemMetrics(SM_CXMENUCHECK) - 6;
    case ControlKind::CommandButton:
        return client.right - 8;
    case ControlKind::Frame:
        return client.right - 16;
    default:
        return client.right;
    }
}

// Runs the same program at the DPI given as the test's parameter instead of the screen's. The
// fixture it builds on is already a gtest Test, so only the parameter interface is added.
class Win32ViewAtDpi : public Win32ViewTest, public testing::WithParamInterface<int> {
protected:
    Win32ViewAtDpi() : Win32ViewTest(view::win32::Look(GetParam())) {}

    // No field or button on the screen starts inside the caption of the label:
    // a box laid over a label's end hides its colon.
    void expectNothingCovers(const char* form, const toolkit::Control& label, HWND shown,
                             int captionWidth) {
        RECT caption{};
        GetWindowRect(shown, &caption);
        // The label's rectangle is cut to the text actually drawn, so a field laid over the empty
        // rest of the label is allowed. For a caption 60 wide starting at 0, a field starting at
        // 50 fails and one starting at 60 passes.
        caption.right = caption.left + captionWidth;
        for (const auto& other : h.form(form)->controls()) {
            const ControlKind kind = other->kind();
            HWND drawn = window(form)->control(other->name());
            RECT place{};
            if (kind == ControlKind::Label || kind == ControlKind::Frame || !other->shown() ||
                !GetWindowRect(drawn, &place))
                continue;
            // Two vertical ranges overlap when each starts above the other's end. A field on the
            // line below, whose top equals the caption's bottom, does not count.
            const bool sameLines = place.top < caption.bottom && caption.top < place.bottom;
            EXPECT_FALSE(sameLines && place.left > caption.left && place.left < caption.right)
                << other->name() << " covers the end of " << label.name() << "'s caption";
        }
    }
};

// Every caption of every window shows whole in the faces this machine has, at
// each DPI a Windows user may have; labels side by side ("File Count:",
// "Folder Count:", "Folder Size:") keep one face and size.
TEST_P(Win32ViewAtDpi, NoCaptionIsClippedAndLabelsOfARowShareAFace) {
    h.click("btnHelp");
    h.click("btnEULA");
    h.click("btnBrowseForUsers");
    desktop.application().showWithoutActivating("frmProgress");
    for (const char* form : {"frmCorvane", "frmHelp", "frmEULA", "frmBrowseUsers", "frmProgress"}) {
        for (const auto& control : h.form(form)->controls()) {
            HWND shown = window(form)->control(control->name());
            const ControlKind kind = control->kind();
            // Hidden controls and those whose content is not a fixed caption are left out: text
            // that the user or a run puts there may be longer than the control.
            if (!control->shown() || kind == ControlKind::TextBox ||
                kind == ControlKind::ComboBox || kind == ControlKind::ListBox ||
                kind == ControlKind::ProgressBar)
                continue;
            SCOPED_TRACE(std::string(form) + "." + control->name());
            const int width = drawnCaptionWidth(shown);
            EXPECT_LE(width, captionRoomOnScreen(kind, shown));
            if (kind == ControlKind::Label)
                expectNothingCovers(form, *control, shown, width);
            const auto font = reinterpret_cast<HFONT>(SendMessageW(shown, WM_GETFONT, 0, 0));
            // The fonts are compared by their description, not by handle, so two labels may have
            // separate font objects as long as these are alike.
            for (const toolkit::Control* beside : toolkit::labelRow(*control)) {
                HWND other = window(form)->control(beside->name());
                const auto its = reinterpret_cast<HFONT>(SendMessageW(other, WM_GETFONT, 0, 0));
                EXPECT_EQ(logicalFont(font), logicalFont(its)) << "beside " << beside->name();
            }
        }
    }
}

// These are Windows' scaling steps of 100, 150 and 200 percent.
INSTANTIATE_TEST_SUITE_P(Dpi, Win32ViewAtDpi, testing::Values(96, 144, 192));

TEST_F(Win32ViewTest, TabAndShiftTabGoAroundInTheModelsOrder) {
    const toolkit::Form& form = *h.form("frmCorvane");
    // Keys go to the active window: another Wine program of a parallel run may
    // have taken that from this one since it started.
    SetForegroundWindow(window()->handle());
    view::win32::handleWaitingMessages();
    h.act({toolkit::Input::Kind::Focus, "frmCorvane", "TxtSrc"});
    ASSERT_EQ("TxtSrc", focused());
    std::vector<std::string> visited{"TxtSrc"};
    // The limit keeps a Tab order that never comes back to TxtSrc from looping for ever; the
    // assertion after the loop then fails.
    for (int step = 0; step < 40; ++step) {
        press(VK_TAB);
        ASSERT_NE(nullptr, form.focus());
        ASSERT_EQ(form.focus()->name(), focused()) << "the screen shows the model's focus";
        if (focused() == "TxtSrc")
            break;
        visited.push_back(focused());
    }
    ASSERT_EQ("TxtSrc", focused()) << "Tab comes back around";
    // In the order of the model's list from where it started, each control once.
    std::vector<std::string> order = form.tabOrder();
    // The model's list may start elsewhere, so it is turned to begin where the walk did: a list A,
    // TxtSrc, B becomes TxtSrc, B, A.
    std::rotate(order.begin(), std::find(order.begin(), order.end(), "TxtSrc"), order.end());
    size_t at = 0;
    for (const std::string& name : visited) {
        // The position only moves forward. Controls that Tab rightly passes over are skipped here,
        // while a name visited too early or too late is not found in the rest of the list and runs
        // to its end.
        while (at < order.size() && order[at] != name)
            ++at;
        EXPECT_LT(at, order.size()) << name << " out of the model's order";
    }
    // Guards against an empty success: a walk that came back to TxtSrc after a step or two would
    // satisfy the order check without showing much.
    GTEST_ASSERT_GE(visited.size(), 10u);
    // Shift+Tab walks the same way back.
    BYTE keys[256] = {};
    // The whole table is read first so that only Shift changes. The high bit, 0x80, marks a key as
    // held down; it has to be set in the thread's key state because press() posts the Tab key
    // alone.
    GetKeyboardState(keys);
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    // The focus is on TxtSrc again at this point, so for visited TxtSrc, a, b the steps back must
    // give b, a, TxtSrc.
    for (auto name = visited.rbegin(); name != visited.rend(); ++name) {
        press(VK_TAB);
        EXPECT_EQ(*name, focused());
    }
    // The key state belongs to the thread and outlives the test, so Shift is let go again. The
    // loop above uses EXPECT and not ASSERT, so a mismatch there does not skip this step.
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
}

// Presses the folder browser's `button` once it is up; its caption, or empty
// when no browser came.
std::string browseAndPress(HWND browseButton, int button) {
    std::string title;
    // Counts the ticks during which the browser was up, not those before it. The button is pressed
    // at exactly the third, so the command is posted once even if the dialog takes longer to
    // close.
    int ticks = 0;
    const Ticker ticker([&] {
        HWND browser = openBox();
        if (browser == nullptr)
            return;
        title = textOf(browser);
        // Once the dialog has filled its tree.
        if (++ticks == 3)
            PostMessageW(browser, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    });
    // This call does not return until the browser has closed, and the ticker works from inside the
    // browser's own message loop. The title and the count are declared before the ticker, so they
    // outlive its callbacks.
    SendMessageW(browseButton, BM_CLICK, 0, 0);
    return title;
}

TEST_F(Win32ViewTest, TheFolderBrowserGivesAFolderOrNothing) {
    // A known starting value lets both outcomes show: Cancel must leave it, and OK must replace
    // it.
    h.type("TxtSrc", "D:\\");
    EXPECT_EQ("Browse for Folder", browseAndPress(control("btnBrowseSpecific"), IDCANCEL));
    EXPECT_EQ("D:\\", h.main().TxtSrc.text()) << "Cancel chooses nothing";

    // The folder it starts on, the desktop's, as a Windows path.
    EXPECT_EQ("Browse for Folder", browseAndPress(control("btnBrowseSpecific"), IDOK));
    const std::string chosen = h.main().TxtSrc.text();
    EXPECT_NE("D:\\", chosen);
    EXPECT_EQ(chosen, textOf(control("TxtSrc")));
    EXPECT_EQ(FILE_ATTRIBUTE_DIRECTORY,
              GetFileAttributesW(platform::win32::toWide(h.hostPath(chosen)).c_str()) &
                  FILE_ATTRIBUTE_DIRECTORY)
        << chosen;
}

TEST_F(Win32ViewTest, TheMainWindowHasACloseBoxAndShowsTheFocusFromTheStart) {
    HWND main = window()->handle();
    EXPECT_NE(0u, static_cast<DWORD>(GetWindowLongW(main, GWL_STYLE)) & WS_SYSMENU)
        << "the close box";
    EXPECT_EQ(0, SendMessageW(main, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS)
        << "the focus is drawn from the start, not only once a key is pressed";
}

TEST_F(Win32ViewTest, ADoubleClickedUserIsTakenAndTheCloseBoxUnloads) {
    h.makeFolder("C:\\Users\\Alice\\Documents");
    SendMessageW(control("btnBrowseForUsers"), BM_CLICK, 0, 0);
    HWND users = control("lstUsers", "frmBrowseUsers");
    ASSERT_NE(nullptr, users);
    // Held by reference in the model's own order, which need not be the order of the rows on the
    // screen.
    const auto& items = h.form("frmBrowseUsers")->get<toolkit::ListBox>("lstUsers").items();
    const auto alice = std::find(items.begin(), items.end(), "Alice");
    ASSERT_NE(items.end(), alice);
    // The list box sorts as Windows does; the model's item is the one under the pointer.
    const LRESULT at = SendMessageW(users, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(L"Alice"));
    ASSERT_NE(LB_ERR, at);
    SendMessageW(users, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    notify(users, LBN_SELCHANGE);
    // The row was chosen by its place on the screen, but the model must end up with its own index
    // of the same name. Comparing with `at` instead would hold only while both orders agree.
    EXPECT_EQ(alice - items.begin(),
              h.form("frmBrowseUsers")->get<toolkit::ListBox>("lstUsers").listIndex());
    notify(users, LBN_DBLCLK);
    EXPECT_EQ("Alice", h.main().txtUsers.text());
    EXPECT_EQ("Alice", textOf(control("txtUsers")));

    SendMessageW(control("btnHelp"), BM_CLICK, 0, 0);
    // The handle is kept before closing, because the form's window can no longer be looked up once
    // the form is unloaded, and IsWindow below still has to ask about it.
    HWND help = window("frmHelp")->handle();
    SendMessageW(help, WM_CLOSE, 0, 0);
    EXPECT_FALSE(h.ui().isLoaded("frmHelp"));
    EXPECT_EQ(nullptr, window("frmHelp"));
    EXPECT_FALSE(IsWindow(help)) << "the window goes with its form";
}

TEST_F(Win32ViewTest, ABackupStartedByAClickLandsInAZipThatExtractsToTheSource) {
    h.writeFile("C:\\Users\\guest\\Documents\\letter.txt", "Dear Bob,\r\n");
    h.writeFile("C:\\Users\\guest\\Documents\\Taxes\\2024.csv", "income,0\r\n");
    h.makeFolder("C:\\Zips");
    h.type("txtDefaultPath", "C:\\Zips");
    h.type("txtUsers", "guest");
    std::vector<std::string> boxes;
    // Nothing is expected to ask a question here. The ticker answers any box that does come up, so
    // that a failed backup ends in a recorded message and not in a test waiting for ever.
    const Ticker ticker([&boxes] {
        if (HWND box = openBox()) {
            boxes.push_back(textOf(box));
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
    });
    SendMessageW(control("btnBackupUser"), BM_CLICK, 0, 0);
    // The click returns once the backup has ended, so this list is complete by now. A failure
    // shows that some box came up along the way.
    EXPECT_TRUE(boxes.empty());
    const std::map<std::string, std::string> zip =
        testing_support::zipContents(h.hostPath("C:\\Zips\\guest-202405.zip"));
    // Names in the zip are relative to the backed-up Documents folder and use forward slashes:
    // Documents\\Taxes\\2024.csv is stored as Taxes/2024.csv. The count is checked first because
    // at() throws on a missing name, which would hide the other results.
    EXPECT_EQ("Dear Bob,\r\n", zip.count("letter.txt") ? zip.at("letter.txt") : "(missing)");
    EXPECT_EQ("income,0\r\n", zip.count("Taxes/2024.csv") ? zip.at("Taxes/2024.csv") : "(missing)");
    EXPECT_EQ(nullptr, window("frmProgress")) << "the progress window goes with the tool";
}

// The user's own step of putting the zip tool where the tool check looks, on
// a prefix whose drive C is a folder of the test's.
TEST(InstallTool, PutsTheToolInPlaceButNeverOverAnotherProgram) {
    struct Case {
        const char* name;
        std::string presentAddOn; // empty: nothing there
        std::vector<std::string> saying;
        std::string addOnAfter; // empty: the tool
    };
    const std::string tool = testing_support::readHostFile(CORVANE_ZIP_TOOL);
    // An empty tool would spoil the table below, where an empty string stands for nothing there or
    // for the tool itself.
    ASSERT_FALSE(tool.empty());
    const Case cases[] = {
        {"nothing there", "", {"the zip tool is put there", "the zip tool is put there"}, ""},
        {"the tool there", tool, {"already the zip tool", "the zip tool is put there"}, ""},
        {"WinZip's own there",
         "MZ WinZip",
         {"another program is there; it is left as it is", "the zip tool is put there"},
         "MZ WinZip"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        Harness h;
        if (!each.presentAddOn.empty())
            h.writeFile("C:\\Program Files\\WinZip\\wzzip.exe", each.presentAddOn);
        const view::win32::InstallReport done =
            view::win32::installZipTool(h.system().prefix(), CORVANE_ZIP_TOOL);
        // Finding another program in the add-on's place and leaving it alone still counts as
        // success; the line about it tells the user.
        EXPECT_TRUE(done.succeeded);
        // One line is expected for each of the two places, wzzip.exe first and winzip32.exe
        // second, whatever was found in them.
        ASSERT_EQ(2u, done.lines.size());
        for (size_t i = 0; i < 2; ++i)
            EXPECT_NE(std::string::npos, done.lines[i].find(each.saying[i])) << done.lines[i];
        const std::string addOn = h.readFile("C:\\Program Files\\WinZip\\wzzip.exe");
        // Compared inside EXPECT_TRUE so that a failure does not print a whole program file; the
        // size is shown instead.
        EXPECT_TRUE(addOn == (each.addOnAfter.empty() ? tool : each.addOnAfter))
            << "the add-on's place holds " << addOn.size() << " bytes";
        EXPECT_TRUE(h.readFile("C:\\Program Files\\WinZip\\winzip32.exe") == tool);
    }
}

// The uninstaller's step: only copies that still are the tool go, and the
// WinZip folder only when they were all that was in it.
TEST(InstallTool, RemovesOnlyCopiesThatAreStillTheTool) {
    const std::string tool = testing_support::readHostFile(CORVANE_ZIP_TOOL);
    ASSERT_FALSE(tool.empty());
    const std::string addOn = "C:\\Program Files\\WinZip\\wzzip.exe";
    const std::string winZip = "C:\\Program Files\\WinZip\\winzip32.exe";
    const std::string folder = "C:\\Program Files\\WinZip";
    // What else the folder holds: a file of the user's beside the copies, or
    // winzip32.exe held open by a program that shares nothing.
    enum class Beside { nothing, userFile, heldWinZip };
    // `saying` lists a piece of each line the step must report, in order. A third piece is given
    // only in the case where the WinZip folder goes as well.
    struct Case {
        const char* name;
        std::string addOnBefore; // empty: nothing there
        std::string winZipBefore;
        Beside beside;
        std::vector<std::string> saying;
        std::string left; // what is still there after (see leftOf)
        bool succeeded;
    };
    const std::string removed = "the zip tool is removed";
    const std::string kept = "it is left as it is";
    const std::string none = "nothing there";
    // Exactly as long as the tool but with other bytes, so a removal that compared sizes alone
    // would delete it. The case one byte longer is its counterpart: there the tool's whole content
    // matches as far as it goes.
    const std::string changed = std::string(tool.size() - 1, 'x') + "y";
    using Saying = std::vector<std::string>;
    const Case cases[] = {
        {"both copies the tool", tool, tool, Beside::nothing,
         Saying{removed, removed, "removed, as nothing else"}, "", true},
        {"WinZip's own add-on beside our copy", "MZ WinZip", tool, Beside::nothing,
         Saying{kept, removed}, "wzzip.exe folder", true},
        {"a copy changed since, as long as the tool", changed, tool, Beside::nothing,
         Saying{kept, removed}, "wzzip.exe folder", true},
        {"a copy one byte longer than the tool", tool + "x", "", Beside::nothing,
         Saying{kept, none}, "wzzip.exe folder", true},
        {"a file of the user's in the folder", tool, tool, Beside::userFile,
         Saying{removed, removed}, "folder", true},
        {"nothing there", "", "", Beside::nothing, Saying{none, none}, "", true},
        {"a copy in use", tool, tool, Beside::heldWinZip, Saying{removed, "cannot be removed"},
         "winzip32.exe folder", false},
    };
    // The copies and the folder that are there, in that order.
    const auto leftOf = [&](const Harness& h) {
        // Builds a short text such as "wzzip.exe folder" from the places that still exist, so one
        // comparison covers all three. A file the user put there is not listed; it shows only
        // through the folder that remains.
        std::string left;
        for (const std::string& place : {addOn, winZip, folder}) {
            if (h.exists(place))
                left += (left.empty() ? "" : " ") +
                        (place == folder ? "folder" : place.substr(place.rfind('\\') + 1));
        }
        return left;
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        Harness h;
        if (!each.addOnBefore.empty())
            h.writeFile(addOn, each.addOnBefore);
        if (!each.winZipBefore.empty())
            h.writeFile(winZip, each.winZipBefore);
        if (each.beside == Beside::userFile)
            h.writeFile(folder + "\\readme.txt", "the user's");
        // The file is opened with a share mode of 0, so while the handle lives Windows refuses
        // anyone else who wants to open or delete it, as with a program in use.
        const bool hold = each.beside == Beside::heldWinZip;
        platform::win32::KernelHandle held;
        if (hold)
            held.reset(CreateFileW(platform::win32::toWide(h.hostPath(winZip)).c_str(),
                                   GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        // Checks both ways: the file really is held in the case that needs it, and in the others
        // the handle was never opened.
        ASSERT_EQ(hold, held.valid());
        const view::win32::InstallReport done =
            view::win32::removeZipTool(h.system().prefix(), CORVANE_ZIP_TOOL);
        // Let go as soon as the step has run, so that what follows meets files that nobody holds.
        held.reset();
        // The copy in use makes the step report failure, yet the other copy is gone all the same:
        // one that cannot be removed neither stops nor undoes the rest.
        EXPECT_EQ(each.succeeded, done.succeeded);
        ASSERT_EQ(each.saying.size(), done.lines.size());
        for (size_t i = 0; i < each.saying.size(); ++i)
            EXPECT_NE(std::string::npos, done.lines[i].find(each.saying[i])) << done.lines[i];
        EXPECT_EQ(each.left, leftOf(h));
        // An add-on that was left must be byte for byte what it was, not only still present.
        if (h.exists(addOn)) {
            EXPECT_TRUE(h.readFile(addOn) == each.addOnBefore) << "the add-on's place changed";
        }
        if (each.beside == Beside::userFile) {
            EXPECT_EQ("the user's", h.readFile(folder + "\\readme.txt"));
        }
    }
}

// What a control shows that its model does not hold; empty when it shows it all.
std::string differenceOf(const toolkit::Control& control, HWND shown) {
    const auto differs = [](const std::string& what, const std::string& screen,
                            const std::string& model) {
        // Gives an empty string when both agree, otherwise words such as: the text "a" where the
        // model has "b". The caller adds the form and control, so the pieces must read on from
        // there.
        return screen == model ? std::string()
                               : what + " \"" + screen + "\" where the model has \"" + model + "\"";
    };
    const auto number = [](LRESULT value) { return std::to_string(value); };
    // Visibility and then enabling are settled before the content, and the first difference found
    // is the one returned. A bare "it" means that the control is on the screen although the model
    // hides it.
    if (control.shown() != (IsWindowVisible(shown) != FALSE))
        return control.shown() ? "it hidden" : "it";
    if (control.enabled() != (IsWindowEnabled(shown) != FALSE))
        return control.enabled() ? "it disabled" : "it enabled";
    switch (control.kind()) {
    case ControlKind::TextBox:
    case ControlKind::Label:
    case ControlKind::Frame:
    case ControlKind::CommandButton:
        if (view::win32::isUpright(control))
            return {};
        return differs("the text", textOf(shown), modelText(control));
    case ControlKind::ComboBox: {
        const auto& combo = static_cast<const toolkit::ComboBox&>(control);
        std::string difference = differs("the text", textOf(shown), combo.text());
        // CB_GETCURSEL answers -1 when the text matches no chosen item, and this is compared with
        // the model's list index as it stands. Typed text and chosen item are separate things, so
        // both are checked.
        if (difference.empty())
            difference = differs("item", number(SendMessageW(shown, CB_GETCURSEL, 0, 0)),
                                 number(combo.listIndex()));
        if (difference.empty())
            difference = differs("items", number(SendMessageW(shown, CB_GETCOUNT, 0, 0)),
                                 number(static_cast<LRESULT>(combo.items().size())));
        return difference;
    }
    case ControlKind::ListBox: {
        const auto& list = static_cast<const toolkit::ListBox&>(control);
        // Lists that take several choices need their own path, because LB_GETCURSEL does not say
        // which rows are selected in them.
        if (list.appearance().multiSelect) {
            std::string selected;
            std::string held;
            const auto count = static_cast<int>(SendMessageW(shown, LB_GETCOUNT, 0, 0));
            for (int at = 0; at < count; ++at) {
                // Rows on the screen may be sorted differently from the model's items, so each row
                // carries the model's index as its item data. Both strings are built in one pass
                // over the rows and therefore list indices in the same order: if row 0 holds item
                // 1 and row 1 holds item 0, both selected, each side reads " 1 0".
                const auto index = static_cast<int>(
                    SendMessageW(shown, LB_GETITEMDATA, static_cast<WPARAM>(at), 0));
                if (SendMessageW(shown, LB_GETSEL, static_cast<WPARAM>(at), 0) > 0)
                    selected += " " + std::to_string(index);
                if (list.selected(index))
                    held += " " + std::to_string(index);
            }
            std::string difference = differs("items selected", selected, held);
            if (difference.empty())
                difference = differs("items", number(count),
                                     number(static_cast<LRESULT>(list.items().size())));
            return difference;
        }
        const LRESULT at = SendMessageW(shown, LB_GETCURSEL, 0, 0);
        // With nothing chosen the row is LB_ERR, for which there is no item data to ask; -1 is put
        // in its place and compared with the model's index. Otherwise the row is turned into the
        // model's index first: row 0 carrying item 2 is compared as 2.
        const LRESULT index =
            at == LB_ERR ? -1 : SendMessageW(shown, LB_GETITEMDATA, static_cast<WPARAM>(at), 0);
        std::string difference = differs("item", number(index), number(list.listIndex()));
        if (difference.empty())
            difference = differs("items", number(SendMessageW(shown, LB_GETCOUNT, 0, 0)),
                                 number(static_cast<LRESULT>(list.items().size())));
        return difference;
    }
    case ControlKind::CheckBox:
        // BM_GETCHECK answers 0 for clear and 1 for ticked, so the model's state is turned into a
        // number and compared the same way.
        return differs("the tick", number(SendMessageW(shown, BM_GETCHECK, 0, 0)),
                       number(static_cast<const toolkit::CheckBox&>(control).ticked()));
    case ControlKind::OptionButton:
        return differs("the dot", number(SendMessageW(shown, BM_GETCHECK, 0, 0)),
                       number(static_cast<const toolkit::OptionButton&>(control).selected()));
    case ControlKind::ProgressBar:
        return differs("the bar at", number(SendMessageW(shown, PBM_GETPOS, 0, 0)),
                       number(static_cast<const toolkit::ProgressBar&>(control).value()));
    }
    return {};
}

// Shows a scenario's run in Windows' controls, and says where they differ
// from the model after each act.
class Win32Screen : public testing_support::ScenarioScreen {
public:
    // Builds a second drawing of the harness's application, the windows that differences() looks
    // at. detach() drops the bridge but leaves m_ui as it is, so differences() may be called only
    // between the two.
    void attach(Harness& harness) override {
        m_ui = &harness.ui();
        m_bridge = std::make_unique<view::win32::WindowBridge>(harness.ui(),
                                                               view::win32::Look::ofScreen());
    }
    void detach() override { m_bridge.reset(); }

    // Wine hands a new window the activation, and with it the keyboard focus,
    // through its desktop a moment after the window shows: a difference counts
    // only once the window's messages have had time to settle.
    std::vector<std::string> differences() override {
        constexpr int settleTries = 150; // 20 ms apart: 3 s in all
        std::vector<std::string> found;
        // Windows that agree with the model end this on the first pass; only a lasting difference
        // costs the full wait. What is returned then is the last look, not a collection of passing
        // states.
        for (int tries = 0; tries < settleTries; ++tries) {
            view::win32::handleWaitingMessages();
            found = differencesNow();
            if (found.empty())
                break;
            Sleep(20);
        }
        return found;
    }

private:
    std::vector<std::string> differencesNow() {
        std::vector<std::string> found;
        for (const toolkit::Form* form : m_ui->loadedForms()) {
            // A form may be loaded and not shown; the model then promises nothing about what is on
            // the screen.
            if (!form->visible())
                continue;
            const FormWindow* window = m_bridge->windowOf(form->name());
            if (window == nullptr || IsWindowVisible(window->handle()) == FALSE) {
                found.push_back("no window for " + form->name());
                // With no window there are no controls to ask, so the form gives this one line and
                // the rest go on being checked.
                continue;
            }
            for (const auto& control : form->controls()) {
                const std::string difference =
                    differenceOf(*control, window->control(control->name()));
                if (!difference.empty())
                    found.push_back(difference + " in " + form->name() + "." + control->name());
            }
            const toolkit::Control* focus = form->focus();
            // The focus is compared only when the model's active form is also the window Windows
            // holds active; otherwise another window rightly has it. Both sides go through
            // controlOf and are compared as pointers, so they match only if it gives the same
            // stored name for both.
            if (form == m_ui->activeForm() && focus != nullptr &&
                GetActiveWindow() == window->handle() &&
                window->controlOf(GetFocus()) != window->controlOf(window->control(focus->name())))
                found.push_back("the focus elsewhere than on " + form->name() + "." +
                                focus->name());
        }
        return found;
    }

    toolkit::Application* m_ui = nullptr;
    std::unique_ptr<view::win32::WindowBridge> m_bridge;
};

// The parameter is the name of one scenario file, so each file in the scenario folder is a test of
// its own and fails by itself.
class WindowsViewScenario : public testing::TestWithParam<std::string> {};

// Every scenario runs with its windows drawn by Windows' controls, which must
// show what the model holds after each of its acts.
TEST_P(WindowsViewScenario, IsShownAsTheModelHoldsIt) {
    // Handed to the runner by address, so it must live until the run has returned.
    Win32Screen screen;
    testing_support::runScenarioTest(CORVANE_SCENARIO_DIR, GetParam(), &screen);
}

INSTANTIATE_TEST_SUITE_P(Files, WindowsViewScenario,
                         testing::ValuesIn(testing_support::scenarioFiles(CORVANE_SCENARIO_DIR)),
                         testing_support::scenarioParamName);

// The restore window in Windows' controls: typing in Find and Enter there
// search every backup, the results shown as the model holds them; Escape
// closes the window, and the program with it, as it was the only one.
TEST(Win32RestoreWindow, EnterInFindSearchesAndEscapeClosesIt) {
    // These tests open the restore window instead of going through startProgram, so they clear a
    // quit message left by an earlier program themselves.
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    view::win32::Desktop desktop;
    Harness h{desktop.application()};
    view_testing::startRestoreWindow(h);
    view::win32::handleWaitingMessages();
    FormWindow* window = desktop.bridge().windowOf("frmRestore");
    ASSERT_NE(nullptr, window);
    HWND find = window->control("txtFind");
    HWND found = window->control("lstFound");
    ASSERT_NE(nullptr, find);
    ASSERT_NE(nullptr, found);
    // The capitals are deliberate input: the row expected below is report.txt in small letters, so
    // the search must not depend on case.
    for (const char c : std::string("REPORT"))
        SendMessageW(find, WM_CHAR, static_cast<WPARAM>(c), 0);
    SetFocus(find);
    press(VK_RETURN);
    ASSERT_EQ(1, SendMessageW(found, LB_GETCOUNT, 0, 0));
    std::wstring item(static_cast<size_t>(SendMessageW(found, LB_GETTEXTLEN, 0, 0)) + 1, L'\0');
    SendMessageW(found, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(item.data()));
    // The string still has the terminator at its end, and reading it through c_str() stops there.
    const std::string shown = toUtf8(item.c_str());
    // The start and the end of the row are checked apart, with the size and the month set off by
    // three spaces; what stands between them is left open.
    EXPECT_TRUE(shown.starts_with("Letters/report.txt   11 bytes   ")) << shown;
    EXPECT_TRUE(shown.ends_with("   2024-05")) << shown;
    // The focus is put back on the Find box, since the key goes to whatever has it and the search
    // before may have moved it.
    SetFocus(find);
    press(VK_ESCAPE);
    EXPECT_FALSE(h.ui().isLoaded("frmRestore"));
    EXPECT_TRUE(h.ui().ended());
}

// The question of a file already there disables the restore window while it
// is up, as a dialog box its owner, and Escape in it cancels the restore: the
// file there stays as it was, and the restore window takes input again.
TEST(Win32RestoreWindow, TheQuestionOfAFileThereIsModalAndEscapeWritesNothing) {
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    view::win32::Desktop desktop;
    Harness h{desktop.application()};
    view_testing::startRestoreWindow(h);
    view::win32::handleWaitingMessages();
    view_testing::askAboutTheFileThere(h);
    view::win32::handleWaitingMessages();
    FormWindow* restore = desktop.bridge().windowOf("frmRestore");
    FormWindow* question = desktop.bridge().windowOf("frmConflict");
    ASSERT_NE(nullptr, restore);
    ASSERT_NE(nullptr, question);
    // The owner, not the parent: an owned window stays above its owner, and that is what makes the
    // question a dialog of the restore window.
    EXPECT_EQ(restore->handle(), GetWindow(question->handle(), GW_OWNER));
    EXPECT_FALSE(IsWindowEnabled(restore->handle()));
    // The focus starts on a button that would write a file, so this shows that Escape cancels
    // whichever button has it and does not press that one.
    SetFocus(question->control("btnKeepBoth"));
    press(VK_ESCAPE);
    EXPECT_FALSE(h.ui().isLoaded("frmConflict"));
    EXPECT_TRUE(IsWindowEnabled(restore->handle()));
    EXPECT_EQ("my own text", h.readFile("C:\\Users\\Bob\\Documents\\Letters\\report.txt"));
    const std::string letters = h.hostPath("C:\\Users\\Bob\\Documents\\Letters");
    // Counts the entries of the folder. Keeping both files would have made a second one beside
    // report.txt, which the check of its content alone would miss.
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(letters),
                               std::filesystem::directory_iterator()))
        << "nothing put beside it";
}

// A list of the restore window that takes more than one: Ctrl and Shift
// with the pointer choose several rows in the model, the model's choice is
// what the rows show, and the list of backups still takes one.
TEST(Win32RestoreWindow, CtrlAndShiftChooseSeveralRowsAndTheModelsChoiceIsShown) {
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    view::win32::Desktop desktop;
    Harness h{desktop.application()};
    view_testing::startRestoreWindow(h);
    // Choosing a backup is what fills the list of contents; the rows clicked below come from it.
    h.pick("lstBackups", 1, "frmRestore");
    view::win32::handleWaitingMessages();
    FormWindow* window = desktop.bridge().windowOf("frmRestore");
    ASSERT_NE(nullptr, window);
    HWND contents = window->control("lstContents");
    ASSERT_NE(nullptr, contents);
    ASSERT_EQ(2, SendMessageW(contents, LB_GETCOUNT, 0, 0));
    EXPECT_NE(0, GetWindowLongW(contents, GWL_STYLE) & LBS_EXTENDEDSEL);
    EXPECT_EQ(0, GetWindowLongW(window->control("lstBackups"), GWL_STYLE) & LBS_EXTENDEDSEL);
    const auto& list = h.form("frmRestore")->get<toolkit::ListBox>("lstContents");
    const auto clickRow = [&](int row, WPARAM keys) {
        RECT rect{};
        // The row is aimed at by its middle, in the list's own client coordinates, so the test
        // does not depend on row height or font.
        SendMessageW(contents, LB_GETITEMRECT, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&rect));
        const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        SendMessageW(contents, WM_LBUTTONDOWN, keys | MK_LBUTTON, at);
        // The left button is left out of the keys here, because at the moment of release it is no
        // longer down; Ctrl or Shift still is.
        SendMessageW(contents, WM_LBUTTONUP, keys, at);
        view::win32::handleWaitingMessages();
    };
    // The choice is followed step by step: a plain click takes row 0, Ctrl adds row 1, Ctrl on row
    // 0 takes it out again and leaves row 1, and Shift on row 0 gives both.
    clickRow(0, 0);
    clickRow(1, MK_CONTROL);
    EXPECT_EQ(list.selectedIndices(), (std::vector<int>{0, 1}));
    EXPECT_EQ(list.listIndex(), 1);
    clickRow(0, MK_CONTROL);
    EXPECT_EQ(list.selectedIndices(), (std::vector<int>{1}));
    clickRow(0, MK_SHIFT);
    EXPECT_EQ(list.selectedIndices(), (std::vector<int>{0, 1}));
    // The model's own choice, as the rows show it.
    h.pickMore("lstContents", 1, "frmRestore");
    view::win32::handleWaitingMessages();
    // Row 1 was already chosen, so picking it once more in the model takes it out. Row 0 alone
    // stays selected on the screen, and the caret is on it.
    EXPECT_GT(SendMessageW(contents, LB_GETSEL, 0, 0), 0);
    EXPECT_EQ(0, SendMessageW(contents, LB_GETSEL, 1, 0));
    EXPECT_EQ(1, SendMessageW(contents, LB_GETCARETINDEX, 0, 0));
}

} // namespace

// Defined outside the unnamed namespace because the shared view behaviours call it by this name.
// Each call gives a new driver with its own desktop and a freshly started program, so no state
// passes from one test to the next through it.
std::unique_ptr<view_testing::ViewDriver> view_testing::startView() {
    return std::make_unique<Win32Driver>();
}
