// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
// The Windows view under Wine's null graphics driver, driven as a user drives it:
// window messages to Windows' own controls.
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"
#include "scenario/scenario_runner.h"
#include "support/harness.h"
#include "support/temp_folder.h"
#include "support/tool_stand_in.h"
#include "support/zip_contents.h"
#include "toolkit/controls.h"
#include "toolkit/label_row.h"
#include "view/win32/caption_fit.h"
#include "view/win32/control_class.h"
#include "view/win32/desktop.h"
#include "view/win32/install_tool.h"
#include "view/win32/message_loop.h"
#include "view/win32/window_bridge.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using platform::win32::toUtf8;
using testing_support::Harness;
using toolkit::ControlKind;
using view::win32::FormWindow;

// GetWindowTextLengthW may give more than the real length, so the buffer takes that many
// characters plus one for the terminator, and the count GetWindowTextW returns then cuts it to
// size. A window without text gives an empty string.
std::string textOf(HWND window) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return toUtf8(text);
}

// Gives the name as the class was registered, capitals included, so the comparisons with "Edit" or
// "Static" are exact. The buffer holds 63 characters and a terminator.
std::string classOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return toUtf8(name);
}

// A message box of this thread's that is up now, or null.
HWND openBox() {
    // Stays null when the enumeration ends without a match, which the watches take as "not up
    // yet".
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM out) -> BOOL {
            // "#32770" is the class of every standard dialog, so the folder browser is found here
            // as well as message boxes; browseAndPress depends on that. A dialog that is still
            // being built is not visible and is passed over until a later tick.
            if (classOf(window) != "#32770" || IsWindowVisible(window) == FALSE)
                return TRUE;
            *reinterpret_cast<HWND*>(out) = window;
            // Ends the enumeration at the first match. EnumThreadWindows then returns FALSE too,
            // which here does not mean failure.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Runs `watch` every few milliseconds while the test waits in a modal loop of
// Windows' or of the program's.
class Ticker {
public:
    // Ticks are timer messages of this thread, so `watch` runs while some loop handles messages
    // and not while the test's own code runs. One Ticker may live at a time: a second would take
    // over current(), and its end would silence the first.
    explicit Ticker(std::function<void()> watch) : m_watch(std::move(watch)) {
        current() = this;
        // Without a window the timer id passed in is ignored and a new one is returned; KillTimer
        // needs that one.
        m_timer = SetTimer(nullptr, 0, 10, tick);
    }
    // KillTimer does not take back a timer message already in the queue. Clearing current() makes
    // such a late tick do nothing instead of calling into a destroyed object.
    ~Ticker() {
        KillTimer(nullptr, m_timer);
        current() = nullptr;
    }
    // current() holds this object's address and the destructor ends its timer, so a copy would end
    // the same timer a second time.
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;

private:
    // A timer callback gets no pointer of the caller's, so the running Ticker is found through
    // this static.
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

// What a message box said, and which of its buttons was pressed.
struct BoxSeen {
    std::string title;
    // The last non-empty static text among the box's children.
    std::string text;
    // Captions without their '&' marks, in alphabetical order rather than the order on the screen.
    std::vector<std::string> buttons;
    // False when the action ended without a box. While the action runs it also marks that the one
    // box has been dealt with.
    bool shown = false;
};

// Answers the next message box with the button of `answer`'s caption.
BoxSeen answerNextBox(const std::string& answer, const std::function<void()>& action) {
    // The action blocks in the box's own modal loop, and that loop delivers the ticks. The first
    // tick that finds the box reads it and posts the answer; the box closes, the action returns,
    // and so does this function. `answer` has to be one of the captions, as otherwise nothing is
    // posted and the box stays up.
    BoxSeen seen;
    const Ticker ticker([&seen, &answer] {
        // After the first box later ticks do nothing, so a second box from the same action is
        // neither read nor answered.
        HWND box = seen.shown ? nullptr : openBox();
        if (box == nullptr)
            return;
        seen.shown = true;
        seen.title = textOf(box);
        HWND pressed = nullptr;
        for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            const std::string text = textOf(child);
            // The box's icon is a Static child too, but has no text; skipping empty ones keeps the
            // message itself.
            if (classOf(child) == "Static" && !text.empty())
                seen.text = text;
            if (classOf(child) == "Button") {
                std::string caption;
                // Drops the marks for the access keys, so "&Yes" is compared and listed as "Yes".
                for (const char c : text)
                    caption += c == '&' ? "" : std::string(1, c);
                seen.buttons.push_back(caption);
                if (caption == answer)
                    pressed = child;
            }
        }
        // Sorted so that the expectation does not depend on the order of the child windows: Yes,
        // No becomes No, Yes.
        std::sort(seen.buttons.begin(), seen.buttons.end());
        // Posted rather than sent, so this tick is finished before the dialog handles the click
        // and closes. The message is the one a real click on the button sends to its dialog.
        if (pressed != nullptr)
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(pressed), BN_CLICKED),
                         reinterpret_cast<LPARAM>(pressed));
    });
    action();
    return seen;
}

// What a font is made of, to compare two: its height, width, weight and face.
std::string logicalFont(HFONT font) {
    // Starts zeroed, so a null font gives zeros and an empty face instead of leftovers. A usual
    // result reads like "-13 0 400 Tahoma"; as a string, a mismatch prints both fonts.
    LOGFONTW look{};
    GetObjectW(font, sizeof look, &look);
    return std::to_string(look.lfHeight) + " " + std::to_string(look.lfWidth) + " " +
           std::to_string(look.lfWeight) + " " + toUtf8(look.lfFaceName);
}

// Edit controls break lines at "\r\n", so a bare '\n' gets its '\r' and a complete pair is left
// alone: "a\nb\r\n" becomes "a\r\nb\r\n".
std::string crlf(std::string text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // The test for i == 0 keeps text[i - 1] from reaching before the start when the text
        // begins with a line break.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

class Win32ViewTest : public testing::Test {
protected:
    // Declared before the harness, which is built on this desktop's application; members are
    // destroyed in reverse, so the application outlives its user.
    view::win32::Desktop desktop;
    Harness h{desktop.application()};

    Win32ViewTest() : Win32ViewTest(view::win32::Look::ofScreen()) {}
    // As a screen of the look's DPI draws the windows (Wine reads the DPI once,
    // when a program starts).
    explicit Win32ViewTest(const view::win32::Look& look) : desktop(look) {
        // The end of an earlier test's program leaves its quit message behind.
        MSG quit;
        // A quit message still in the queue would end the first modal loop of this test at once,
        // and its box with it. The filter takes out quit messages and leaves the rest in the
        // queue.
        while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        h.installTools(true, true);
        h.mapDrive('D');
        // The source of the "202405" in the zip names the tests expect.
        h.setToday(2024, 5, 20);
        // The user in the names before a test types another, as in "guest-202406.zip".
        h.facts().userName = "guest";
        // The single file behind the count of "1" once "bob" has been typed.
        h.makeFile("C:\\Users\\Bob\\Documents\\x.txt", 12);
        h.start();
        // Handles what the start has queued, so that a test's first message meets windows that are
        // settled.
        view::win32::handleWaitingMessages();
    }

    // Null when the form has no window, as after it was unloaded; the tests use that to see that a
    // window is gone.
    FormWindow* window(const std::string& form = "frmCorvane") {
        return desktop.bridge().windowOf(form);
    }
    // Null for a form without a window, so that a test can assert on the handle instead of
    // crashing.
    HWND control(const char* name, const std::string& form = "frmCorvane") {
        FormWindow* shown = window(form);
        return shown == nullptr ? nullptr : shown->control(name);
    }
    // "-" stands for a focus on no control of the main window, or no focus at all, and so differs
    // from the names the tests compare with.
    std::string focused() {
        const std::string* name = window()->controlOf(GetFocus());
        return name == nullptr ? "-" : *name;
    }
    // The control tells its window what the user did, as Windows' controls do.
    void notify(HWND control, unsigned code) {
        // CB_SETCURSEL and LB_SETCURSEL change the selection without telling the parent, so a test
        // that selects by message has to follow it with this call. It is sent, so the program has
        // reacted when it returns.
        SendMessageW(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                     reinterpret_cast<LPARAM>(control));
    }
    // Each byte goes out as one character, which fits the ASCII text used here. The messages are
    // sent straight to the edit control, so it needs no focus, and each key is fully handled
    // before the next.
    void type(HWND edit, const std::string& text) {
        for (const char c : text)
            SendMessageW(edit, WM_CHAR, static_cast<WPARAM>(c), 0);
    }
    // A key as the keyboard gives it: to the control with the focus, through
    // the program's message loop.
    void press(WPARAM key) {
        // The effects of the key are there when this returns. When the key opens a message box, it
        // returns after the box has been answered, which is why such calls are wrapped in
        // answerNextBox.
        PostMessageW(GetFocus(), WM_KEYDOWN, key, 0);
        view::win32::handleWaitingMessages();
    }
};

// The class the model's kind is drawn with, and the style bits that say how.
struct KindLook {
    ControlKind kind;
    const char* className;
};
// Four of the kinds share the class "Button", so the class alone cannot tell a frame from a check
// box; expectStyle looks at the button type for that.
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
    // Button types are numbers kept in the low bits, not separate flags, so the whole field is
    // masked out and compared for equality.
    const DWORD buttonType = style & BS_TYPEMASK;
    switch (control.kind()) {
    case ControlKind::TextBox:
        EXPECT_EQ(look.multiLine, (style & ES_MULTILINE) != 0);
        EXPECT_EQ(look.readOnly, (style & ES_READONLY) != 0);
        // The model may ask for a scroll bar on a single-line box; the window is expected to have
        // one just when the box is multi-line too.
        EXPECT_EQ(look.multiLine && look.verticalScrollBar, (style & WS_VSCROLL) != 0);
        break;
    case ControlKind::ComboBox:
        // The low two bits are a number: 1 is a simple box, 2 a drop-down with an edit field, 3 a
        // drop-down list. Testing the bit of 2 alone would accept 3 as well, where nothing can be
        // typed.
        EXPECT_EQ(static_cast<DWORD>(CBS_DROPDOWN), style & 3u) << "text can be typed";
        break;
    case ControlKind::ListBox:
        EXPECT_EQ(look.sorted, (style & LBS_SORT) == LBS_SORT);
        // Without this style the list box sends its parent no notice of a selection or a double
        // click.
        EXPECT_NE(0u, style & LBS_NOTIFY);
        break;
    case ControlKind::CheckBox:
        // The plain type, not the automatic one: a click does not change the tick by itself, so
        // what the screen shows is what the program has set.
        EXPECT_EQ(static_cast<DWORD>(BS_CHECKBOX), buttonType);
        break;
    case ControlKind::OptionButton:
        // Plain as well, so choosing one button does not clear its neighbours; the program has to
        // do both.
        EXPECT_EQ(static_cast<DWORD>(BS_RADIOBUTTON), buttonType);
        break;
    case ControlKind::CommandButton:
        // A command button styled as a link is drawn by the program, any other by Windows.
        EXPECT_EQ(view::win32::isLinkStyled(control) ? static_cast<DWORD>(BS_OWNERDRAW)
                                                     : static_cast<DWORD>(BS_PUSHBUTTON),
                  buttonType);
        break;
    case ControlKind::Frame:
        EXPECT_EQ(static_cast<DWORD>(BS_GROUPBOX), buttonType);
        break;
    // No style bit of these two depends on the model here; their class, place and state are
    // compared by the caller.
    case ControlKind::Label:
    case ControlKind::ProgressBar:
        break;
    }
}

// The text a control shows: a box's text, anything else its caption.
std::string modelText(const toolkit::Control& control) {
    // The model may hold bare line feeds where the edit control shows full pairs, so the text is
    // brought to the control's form first.
    if (auto* box = dynamic_cast<const toolkit::TextBox*>(&control))
        return crlf(box->text());
    if (auto* combo = dynamic_cast<const toolkit::ComboBox*>(&control))
        return combo->text();
    return control.caption();
}

// A tool is known by the pair of its form's and its control's handle. For a pair the tooltip
// window does not know, the zeroed buffer stays empty and the caller's comparison fails.
std::string tooltipOf(HWND tooltips, HWND form, HWND control) {
    wchar_t text[1024] = {};
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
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
    // Zeroed first, so a control that was given no font shows up as an empty face name.
    LOGFONTW shown{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(drawn, WM_GETFONT, 0, 0)), sizeof shown,
               &shown);
    EXPECT_EQ(font.face, toUtf8(shown.lfFaceName));
    // The model knows bold or not, the font a weight: 400 counts as regular, 700 and above as
    // bold.
    EXPECT_EQ(font.bold, shown.lfWeight >= FW_BOLD);
    EXPECT_EQ(font.underline, shown.lfUnderline != 0);
    const toolkit::Appearance& look = control.appearance();
    if (control.kind() != ControlKind::Label || !look.background || !look.foreground)
        return;
    // No painting is needed to learn the colours. The form gets the message Windows sends before a
    // label is painted, with a memory context in place of the label's; it returns the background
    // brush and sets the text colour in the context, and both are read back.
    HDC dc = CreateCompatibleDC(nullptr);
    const auto brush = reinterpret_cast<HBRUSH>(SendMessageW(
        form, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(drawn)));
    LOGBRUSH painted{};
    GetObjectW(brush, sizeof painted, &painted);
    EXPECT_EQ(view::win32::Look::colour(*look.background), painted.lbColor);
    EXPECT_EQ(view::win32::Look::colour(*look.foreground), GetTextColor(dc));
    DeleteDC(dc);
}

TEST_F(Win32ViewTest, EveryControlOfEveryFormIsTheModelsControl) {
    // These clicks open the help, licence and user windows. No button opens the progress window by
    // itself, so the application is told to show it.
    h.click("btnHelp");
    h.click("btnEULA");
    h.click("btnBrowseForUsers");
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
                // Picks the table's row for this control's kind; the other rows say nothing about
                // it.
                if (kind.kind == control->kind()) {
                    EXPECT_EQ(kind.className, classOf(drawn));
                }
            }
            expectStyle(*control, static_cast<DWORD>(GetWindowLongW(drawn, GWL_STYLE)));
            // Where the model puts it, in the window's client area.
            RECT expected = look.pixels(control->appearance().rect);
            // A control's rectangle is relative to its parent, so the corner of each enclosing
            // control is added until a name finds none: a box at 10 in a frame at 100 is expected
            // at 110 in the window. Each level is turned into pixels before it is added, so each
            // is rounded on its own.
            for (const toolkit::Control* parent = model->find(control->appearance().parent);
                 parent != nullptr; parent = model->find(parent->appearance().parent)) {
                const RECT outer = look.pixels(parent->appearance().rect);
                OffsetRect(&expected, outer.left, outer.top);
            }
            RECT actual;
            GetWindowRect(drawn, &actual);
            // From screen to client coordinates; the 2 makes the call treat the rectangle as its
            // two corner points.
            MapWindowPoints(nullptr, shown->handle(), reinterpret_cast<POINT*>(&actual), 2);
            EXPECT_EQ(expected.left, actual.left);
            EXPECT_EQ(expected.top, actual.top);
            EXPECT_EQ(expected.right, actual.right);
            if (control->kind() != ControlKind::ComboBox) { // its height is its font's
                EXPECT_EQ(expected.bottom, actual.bottom);
            }
            // Upright captions are left out, and so are list boxes and progress bars, whose
            // content is not window text.
            if (!view::win32::isUpright(*control) && control->kind() != ControlKind::ListBox &&
                control->kind() != ControlKind::ProgressBar) {
                EXPECT_EQ(modelText(*control), textOf(drawn));
            }
            expectFontAndColours(*control, shown->handle(), drawn);
            if (!control->appearance().tooltip.empty()) {
                EXPECT_EQ(control->appearance().tooltip,
                          tooltipOf(shown->tooltips(), shown->handle(), drawn));
            }
            // IsWindowVisible is also false when a parent is hidden, so the model's shown() has to
            // count a hidden frame in the same way.
            EXPECT_EQ(control->shown(), IsWindowVisible(drawn) != FALSE);
            EXPECT_EQ(control->enabled(), IsWindowEnabled(drawn) != FALSE);
        }
    }
}

class Win32ViewAtDpi : public Win32ViewTest, public testing::WithParamInterface<int> {
protected:
    // GetParam is a static member, so it can be read here although the WithParamInterface base is
    // constructed after Win32ViewTest.
    Win32ViewAtDpi() : Win32ViewTest(view::win32::Look(GetParam())) {}

    // No field or button on the screen starts inside the caption of the label:
    // a box laid over a label's end hides its colon.
    void expectNothingCovers(const char* form, const toolkit::Control& label, HWND shown,
                             int captionWidth) {
        RECT caption{};
        GetWindowRect(shown, &caption);
        // Cuts the label's rectangle down to its text, from the left edge. For a label from 100 to
        // 400 with a caption 80 wide, a box starting at 150 is reported and one starting at 180 is
        // not.
        caption.right = caption.left + captionWidth;
        for (const auto& other : h.form(form)->controls()) {
            const ControlKind kind = other->kind();
            HWND drawn = window(form)->control(other->name());
            RECT place{};
            // Frames surround labels on purpose and other labels are not boxes laid over them;
            // hidden controls cover nothing.
            if (kind == ControlKind::Label || kind == ControlKind::Frame || !other->shown() ||
                !GetWindowRect(drawn, &place))
                continue;
            // The comparisons are strict, so a box whose top touches the caption's bottom edge is
            // not on the same lines.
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
            // Left out are the kinds that hold a text or a list the user can scroll, and the bar,
            // which has no caption.
            if (!control->shown() || kind == ControlKind::TextBox ||
                kind == ControlKind::ComboBox || kind == ControlKind::ListBox ||
                kind == ControlKind::ProgressBar)
                continue;
            SCOPED_TRACE(std::string(form) + "." + control->name());
            // Kept as wide characters, since the measuring takes them so.
            std::wstring caption(static_cast<size_t>(GetWindowTextLengthW(shown)) + 1, L'\0');
            caption.resize(static_cast<size_t>(
                GetWindowTextW(shown, caption.data(), static_cast<int>(caption.size()))));
            const auto font = reinterpret_cast<HFONT>(SendMessageW(shown, WM_GETFONT, 0, 0));
            // Measured in the font the window really uses, asked from the control, and not in the
            // one the model names.
            EXPECT_LE(view::win32::captionWidth(font, caption),
                      view::win32::captionRoom(*control, shown));
            if (kind == ControlKind::Label)
                expectNothingCovers(form, *control, shown,
                                    view::win32::captionWidth(font, caption));
            // The row may be laid out with fonts of equal look but different handles, so the fonts
            // are compared by what they are made of.
            for (const toolkit::Control* beside : toolkit::labelRow(*control)) {
                HWND other = window(form)->control(beside->name());
                const auto its = reinterpret_cast<HFONT>(SendMessageW(other, WM_GETFONT, 0, 0));
                EXPECT_EQ(logicalFont(font), logicalFont(its)) << "beside " << beside->name();
            }
        }
    }
}

// 100, 150 and 200 percent scaling, as 96 dots per inch is Windows' 100 percent.
INSTANTIATE_TEST_SUITE_P(Dpi, Win32ViewAtDpi, testing::Values(96, 144, 192));

TEST_F(Win32ViewTest, TypingAUserNameUpdatesTheFieldsAndMeasuresOnEveryKey) {
    HWND users = control("txtUsers");
    // Selects the whole text; the backspace after it then empties the box in one step.
    SendMessageW(users, EM_SETSEL, 0, -1);
    SendMessageW(users, WM_CHAR, VK_BACK, 0);
    // Reset after the box was emptied, so the counts below are those of the three keys alone.
    h.resetCounts();
    type(users, "bob");
    EXPECT_EQ("bob", h.main().txtUsers.text());
    // The folder appears as "Bob" although "bob" was typed, while the zip's name on the next line
    // keeps the typed letters.
    EXPECT_EQ("C:\\Users\\Bob\\Documents\\*.*", h.main().txtSpecificUserFiles.text());
    EXPECT_EQ("C:\\Backup Zips\\bob-202405.zip", textOf(control("txtSpecificUserFileName")));
    EXPECT_EQ("1", textOf(control("txtFileCountUser")));
    // One measurement for each prefix, "b", "bo" and "bob": no key is skipped and none measures
    // twice.
    EXPECT_EQ(1, h.measurements("C:\\Users\\B\\Documents"));
    EXPECT_EQ(1, h.measurements("C:\\Users\\Bo\\Documents"));
    EXPECT_EQ(1, h.measurements("C:\\Users\\Bob\\Documents"));
}

TEST_F(Win32ViewTest, PickingAMonthMovesTheFocusOnByOneControl) {
    HWND months = control("cmbFileNameMonth");
    h.act({toolkit::Input::Kind::Focus, "frmCorvane", "cmbFileNameMonth"});
    // Items count from 0, so index 5 is the sixth month, "06". The message gives no notice of its
    // own, hence the notify that follows.
    SendMessageW(months, CB_SETCURSEL, 5, 0);
    notify(months, CBN_SELCHANGE);
    EXPECT_EQ("06", h.main().cmbFileNameMonth.text());
    EXPECT_EQ("06", textOf(months));
    EXPECT_EQ("C:\\Backup Zips\\guest-202406.zip", h.main().txtSpecificUserFileName.text());
    // The focus was put on the month box at the start, so this is where the change has moved it.
    EXPECT_EQ("btnReset", focused());
}

TEST_F(Win32ViewTest, TabAndShiftTabGoAroundInTheModelsOrder) {
    const toolkit::Form& form = *h.form("frmCorvane");
    h.act({toolkit::Input::Kind::Focus, "frmCorvane", "TxtSrc"});
    ASSERT_EQ("TxtSrc", focused());
    std::vector<std::string> visited{"TxtSrc"};
    // Forty steps bound the walk; if Tab does not come back around, the assertion after the loop
    // fails instead of the test running on.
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
    // Turns the list so that it begins where the walk began: A, TxtSrc, B becomes TxtSrc, B, A.
    std::rotate(order.begin(), std::find(order.begin(), order.end(), "TxtSrc"), order.end());
    // Moves forward only. Controls in the list that the walk did not stop at are stepped over,
    // while a name that comes too early in the walk pushes `at` to the end when an earlier one is
    // looked for, and the check fails.
    size_t at = 0;
    for (const std::string& name : visited) {
        while (at < order.size() && order[at] != name)
            ++at;
        EXPECT_LT(at, order.size()) << name << " out of the model's order";
    }
    // Keeps the order check from passing on a walk of just a few controls.
    GTEST_ASSERT_GE(visited.size(), 10u);
    // Shift+Tab walks the same way back.
    BYTE keys[256] = {};
    // A posted key message says nothing about Shift; its state is read from the thread's key
    // table, where the high bit, 0x80, means held down.
    GetKeyboardState(keys);
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    // The focus is on TxtSrc again, so the first step back gives the last control visited: after
    // TxtSrc, A, B the walk reads B, A, TxtSrc.
    for (auto name = visited.rbegin(); name != visited.rend(); ++name) {
        press(VK_TAB);
        EXPECT_EQ(*name, focused());
    }
    // The key table belongs to the thread and outlasts this test, so Shift has to be released for
    // the tests that follow.
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
}

TEST_F(Win32ViewTest, EnterInATextBoxRunsTheUserBackupsClickAndTheToolCheckSaysSo) {
    h.setTools(true, false);
    h.act({toolkit::Input::Kind::Focus, "frmCorvane", "txtSpecificBackupFileName"});
    // The key's handling stays inside the box's loop until OK is pressed, so press returns after
    // the box is gone.
    const BoxSeen box = answerNextBox("OK", [this] { press(VK_RETURN); });
    ASSERT_TRUE(box.shown);
    EXPECT_EQ(testing_support::addOnMissingText(), box.text);
    EXPECT_EQ("Corvane Desktop", box.title);
    EXPECT_EQ(std::vector<std::string>{"OK"}, box.buttons);
    // The tool check has also cleared the tick that says the add-on is there.
    EXPECT_EQ(BST_UNCHECKED, SendMessageW(control("chkAddon"), BM_GETCHECK, 0, 0));
}

TEST_F(Win32ViewTest, TheAnswerToAQuestionReachesTheModel) {
    h.type("txtDefaultPath", "D:\\New");
    // BM_CLICK acts as a press and release of the button and returns once the box has been
    // answered.
    const BoxSeen box = answerNextBox(
        "No", [this] { SendMessageW(control("btnDefaultDestination"), BM_CLICK, 0, 0); });
    ASSERT_TRUE(box.shown);
    EXPECT_EQ("The default folder, D:\\New , doesn't exist.\r\nWould you like it created?",
              box.text);
    // In the sorted order answerNextBox gives, not as the box shows them.
    EXPECT_EQ((std::vector<std::string>{"No", "Yes"}), box.buttons);
    EXPECT_FALSE(h.exists("D:\\New")) << "No creates nothing";
    // The path is saved as the default even though the folder was refused.
    EXPECT_EQ("D:\\New\r\n", h.readFile("C:\\Program Files\\Corvane\\DefaultDestinationPath.txt"));
}

TEST_F(Win32ViewTest, OptionButtonsAndHiddenControlsFollowTheModel) {
    // These three boxes are hidden from the start.
    for (const char* name : {"chkRecurseSpecific", "chkRecurseUser", "chkRecurseDestination"})
        EXPECT_FALSE(IsWindowVisible(control(name))) << name;
    SendMessageW(control("optNo"), BM_CLICK, 0, 0);
    EXPECT_TRUE(h.main().optNo.selected());
    EXPECT_FALSE(IsWindowVisible(control("frmMonth")));
    EXPECT_FALSE(IsWindowVisible(control("cmbFileNameMonth"))) << "hidden with its frame";
    EXPECT_EQ(BST_CHECKED, SendMessageW(control("optNo"), BM_GETCHECK, 0, 0));
    // These buttons do not clear each other by themselves, so this shows that the change in the
    // model reached the other button too.
    EXPECT_EQ(BST_UNCHECKED, SendMessageW(control("optYes"), BM_GETCHECK, 0, 0));
    // Clicking the selected button again leaves it selected.
    SendMessageW(control("optNo"), BM_CLICK, 0, 0);
    EXPECT_EQ(BST_CHECKED, SendMessageW(control("optNo"), BM_GETCHECK, 0, 0));
}

// Notes the pointer the screen shows while a panel's boxes are emptied.
class PointerWatch : public toolkit::Observer {
public:
    // One entry for each change of the observed box, true when the hourglass was up at that
    // moment.
    std::vector<bool> waiting;
    void controlChanged(toolkit::Control& control, toolkit::Property) override {
        // LoadCursorW gives the same shared handle each time for a system pointer, so comparing
        // handles is enough. The kind of change is not looked at: any change of this box counts.
        if (control.name() == "txtFileCountSpecific")
            waiting.push_back(GetCursor() == LoadCursorW(nullptr, IDC_WAIT));
    }
};

TEST_F(Win32ViewTest, TheHourglassIsShownDuringAWalkAndRemovedAfter) {
    PointerWatch watch;
    // The observer is a local of this test, so it has to be removed again before it goes out of
    // scope.
    h.ui().addObserver(&watch);
    type(control("TxtSrc"), "C:");
    h.ui().removeObserver(&watch);
    // Filled at the first key; emptied and filled again at the second.
    EXPECT_EQ(std::vector<bool>(3, true), watch.waiting);
    // The pointer must be put back when the walk ends, not only at the next mouse move.
    EXPECT_NE(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
}

// Presses the folder browser's `button` once it is up; its caption, or empty
// when no browser came.
std::string browseAndPress(HWND browseButton, int button) {
    std::string title;
    // Counts the ticks on which the dialog was up. The button is posted on the third alone,
    // roughly 30 milliseconds in, so it is pressed once even if the dialog takes longer to close.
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
    // Returns when the browser has closed, with the program's answer to the choice already carried
    // out.
    SendMessageW(browseButton, BM_CLICK, 0, 0);
    return title;
}

TEST_F(Win32ViewTest, TheFolderBrowserGivesAFolderOrNothing) {
    // A known text to start from, so that both a cancelled and an accepted choice can be told by
    // it.
    h.type("TxtSrc", "D:\\");
    EXPECT_EQ("Browse for Folder", browseAndPress(control("btnBrowseSpecific"), IDCANCEL));
    EXPECT_EQ("D:\\", h.main().TxtSrc.text()) << "Cancel chooses nothing";

    // The folder it starts on, the desktop's, as a Windows path.
    EXPECT_EQ("Browse for Folder", browseAndPress(control("btnBrowseSpecific"), IDOK));
    // Which folder this is depends on the machine, so it is compared with the old text and with
    // the screen rather than with a fixed path.
    const std::string chosen = h.main().TxtSrc.text();
    EXPECT_NE("D:\\", chosen);
    EXPECT_EQ(chosen, textOf(control("TxtSrc")));
    EXPECT_EQ(FILE_ATTRIBUTE_DIRECTORY,
              GetFileAttributesW(platform::win32::toWide(h.hostPath(chosen)).c_str()) &
                  FILE_ATTRIBUTE_DIRECTORY)
        << chosen;
}

TEST_F(Win32ViewTest, TheMainWindowHasAFixedSizeAndOnlyACloseBox) {
    HWND main = window()->handle();
    const auto style = static_cast<DWORD>(GetWindowLongW(main, GWL_STYLE));
    // No sizing border and neither of the two other boxes.
    EXPECT_EQ(0u, style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    EXPECT_NE(0u, style & WS_SYSMENU) << "the close box";
    const view::win32::Look look = view::win32::Look::ofScreen();
    // A client rectangle starts at 0,0, so its right and bottom are the width and height.
    RECT client;
    GetClientRect(main, &client);
    EXPECT_EQ(look.pixels(8430), client.right);
    EXPECT_EQ(look.pixels(6840), client.bottom);
    EXPECT_EQ("Corvane - Veldrane", textOf(main));
    // The bit, when set, makes Windows hide focus rectangles until a key is used.
    EXPECT_EQ(0, SendMessageW(main, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS)
        << "the focus is drawn from the start, not only once a key is pressed";
}

TEST_F(Win32ViewTest, ADoubleClickedUserIsTakenAndTheCloseBoxUnloads) {
    h.makeFolder("C:\\Users\\Alice\\Documents");
    SendMessageW(control("btnBrowseForUsers"), BM_CLICK, 0, 0);
    HWND users = control("lstUsers", "frmBrowseUsers");
    ASSERT_NE(nullptr, users);
    const auto& items = h.form("frmBrowseUsers")->get<toolkit::ListBox>("lstUsers").items();
    const auto alice = std::find(items.begin(), items.end(), "Alice");
    ASSERT_NE(items.end(), alice);
    // The list box sorts as Windows does; the model's item is the one under the pointer.
    const LRESULT at = SendMessageW(users, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(L"Alice"));
    // The row found here belongs to the screen's list and may differ from the position in the
    // model's items.
    ASSERT_NE(LB_ERR, at);
    SendMessageW(users, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    notify(users, LBN_SELCHANGE);
    // The model must hold the position in its own list, whatever row the name has on the screen.
    EXPECT_EQ(alice - items.begin(),
              h.form("frmBrowseUsers")->get<toolkit::ListBox>("lstUsers").listIndex());
    notify(users, LBN_DBLCLK);
    EXPECT_EQ("Alice", h.main().txtUsers.text());
    EXPECT_EQ("Alice", textOf(control("txtUsers")));

    SendMessageW(control("btnHelp"), BM_CLICK, 0, 0);
    // Kept in a variable because the bridge no longer finds the window once the form is unloaded.
    HWND help = window("frmHelp")->handle();
    SendMessageW(help, WM_CLOSE, 0, 0);
    EXPECT_FALSE(h.ui().isLoaded("frmHelp"));
    EXPECT_EQ(nullptr, window("frmHelp"));
    EXPECT_FALSE(IsWindow(help)) << "the window goes with its form";
}

TEST_F(Win32ViewTest, ABackupStartedByAClickLandsInAZipThatExtractsToTheSource) {
    h.writeFile("C:\\Users\\guest\\Documents\\letter.txt", "Dear Bob,\r\n");
    // A file in a subfolder, to see that its folder is kept in the zip, where the name is written
    // with a forward slash.
    h.writeFile("C:\\Users\\guest\\Documents\\Taxes\\2024.csv", "income,0\r\n");
    // The folder exists beforehand, so no question about creating it interrupts the backup.
    h.makeFolder("C:\\Zips");
    h.type("txtDefaultPath", "C:\\Zips");
    h.type("txtUsers", "guest");
    std::vector<std::string> boxes;
    // No box is expected. One that came would block the click for good, so any box is noted and
    // closed with OK, and the test fails on the list instead of hanging.
    const Ticker ticker([&boxes] {
        if (HWND box = openBox()) {
            boxes.push_back(textOf(box));
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
    });
    SendMessageW(control("btnBackupUser"), BM_CLICK, 0, 0);
    EXPECT_TRUE(boxes.empty());
    const std::map<std::string, std::string> zip =
        testing_support::zipContents(h.hostPath("C:\\Zips\\guest-202405.zip"));
    // Looks before at(), which throws for a name that is not there; "(missing)" then shows up as
    // an ordinary mismatch.
    EXPECT_EQ("Dear Bob,\r\n", zip.count("letter.txt") ? zip.at("letter.txt") : "(missing)");
    EXPECT_EQ("income,0\r\n", zip.count("Taxes/2024.csv") ? zip.at("Taxes/2024.csv") : "(missing)");
    EXPECT_EQ(nullptr, window("frmProgress")) << "the progress window goes with the tool";
}

TEST_F(Win32ViewTest, TheBackupsProgressWindowMirrorsTheToolAndLeavesTheMainWindowActive) {
    h.makeFolder("C:\\Zips");
    h.type("txtDefaultPath", "C:\\Zips");
    // The tool stops half-way until the window has shown it.
    const std::string seen = h.root() + "\\seen";
    h.installAddOn(testing_support::StandIn()
                       .say("storing 2 files, 300 bytes")
                       .say("stored: a.txt (150 bytes)")
                       .waitFor(seen),
                   "half-way");
    std::string files;
    // -1 means not read yet. A reading of 0 counts as too early as well, so the ticker goes on
    // until the bar has moved.
    LRESULT bar = -1;
    bool mainActive = false;
    std::vector<std::string> boxes;
    const Ticker ticker([&] {
        // An unexpected box is closed and noted here too, so the test ends with a failure rather
        // than waiting.
        if (HWND box = openBox()) {
            boxes.push_back(textOf(box));
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return;
        }
        FormWindow* progress = window("frmProgress");
        // Waits for the window to be up, and stops once a reading above 0 has been taken, so later
        // ticks cannot overwrite it.
        if (progress == nullptr || IsWindowVisible(progress->handle()) == FALSE || bar > 0)
            return;
        bar = SendMessageW(progress->control("pbrProgress"), PBM_GETPOS, 0, 0);
        if (bar <= 0)
            return;
        files = textOf(progress->control("lblFiles"));
        mainActive = GetActiveWindow() == window()->handle();
        // Comes last because it lets the tool go on; after it the window may change or close at
        // any time.
        std::ofstream(seen).put('\n');
    });
    SendMessageW(control("btnBackupUser"), BM_CLICK, 0, 0);
    EXPECT_TRUE(boxes.empty());
    // 150 of 300 bytes, and 1 of 2 files, is half the work, which puts the bar at 500.
    EXPECT_EQ(500, bar);
    EXPECT_EQ("1 of 2 files", files);
    EXPECT_TRUE(mainActive) << "the window that only tells leaves the main window active";
    EXPECT_EQ(nullptr, window("frmProgress"));
}

// The tool's own window took the focus as it started; when the tool has ended
// the main window takes it back, on the control the model has it on. (Wine
// leaves no window active when the tool's closes.)
TEST_F(Win32ViewTest, TheMainWindowTakesTheFocusBackFromAnotherWindow) {
    desktop.application().dispatch({toolkit::Input::Kind::Focus, "frmCorvane", "txtDefaultPath"});
    // A window of this thread plays the tool's, since GetActiveWindow sees just the calling
    // thread's windows.
    HWND toolWindow =
        CreateWindowExW(0, L"STATIC", L"corvane-zip", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                        100, nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(toolWindow);
    SetActiveWindow(toolWindow);
    // Makes sure the main window has really lost its place, as otherwise the checks below would
    // pass without anything being taken back.
    ASSERT_EQ(toolWindow, GetActiveWindow());
    desktop.application().takeBackFocus(*h.form("frmCorvane"));
    EXPECT_EQ(window()->handle(), GetActiveWindow());
    EXPECT_EQ(control("txtDefaultPath"), GetFocus());
    // Belongs to no form, so the test has to destroy it itself.
    DestroyWindow(toolWindow);
}

// The user's own step of putting the zip tool where the tool check looks, on
// a prefix whose drive C is a folder of the test's.
TEST(InstallTool, PutsTheToolInPlaceButNeverOverAnotherProgram) {
    struct Case {
        const char* name;
        std::string presentAddOn; // empty: nothing there
        // A piece of each report line in turn: the first is about wzzip.exe, the second about
        // winzip32.exe.
        std::vector<std::string> saying;
        std::string addOnAfter; // empty: the tool
    };
    const std::string tool = testing_support::readHostFile(CORVANE_ZIP_TOOL);
    // An empty tool could not be told from "nothing there", as the table uses an empty string for
    // both.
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
        // A fresh harness for each case, so no case finds files the one before has left.
        Harness h;
        if (!each.presentAddOn.empty())
            h.writeFile("C:\\Program Files\\WinZip\\wzzip.exe", each.presentAddOn);
        const view::win32::ToolInstall done =
            view::win32::installZipTool(h.system().prefix(), CORVANE_ZIP_TOOL);
        // Leaving another program alone is a success too, not a failure.
        EXPECT_TRUE(done.succeeded);
        // Fatal, because the loop below indexes both lines.
        ASSERT_EQ(2u, done.lines.size());
        for (size_t i = 0; i < 2; ++i)
            EXPECT_NE(std::string::npos, done.lines[i].find(each.saying[i])) << done.lines[i];
        const std::string addOn = h.readFile("C:\\Program Files\\WinZip\\wzzip.exe");
        // Compared as a plain truth value, so that a mismatch prints a size and not the bytes of a
        // whole program.
        EXPECT_TRUE(addOn == (each.addOnAfter.empty() ? tool : each.addOnAfter))
            << "the add-on's place holds " << addOn.size() << " bytes";
        // winzip32.exe is absent at the start of each case, so the tool is put there whatever the
        // add-on's place held.
        EXPECT_TRUE(h.readFile("C:\\Program Files\\WinZip\\winzip32.exe") == tool);
    }
}

// The uninstaller's step: only copies that still are the tool go, and the
// WinZip folder only when they were all that was in it.
TEST(InstallTool, RemovesOnlyCopiesThatAreStillTheTool) {
    const std::string tool = testing_support::readHostFile(CORVANE_ZIP_TOOL);
    // One case below builds a text of size() - 1 characters, which needs a tool of at least one
    // byte.
    ASSERT_FALSE(tool.empty());
    const std::string addOn = "C:\\Program Files\\WinZip\\wzzip.exe";
    const std::string winZip = "C:\\Program Files\\WinZip\\winzip32.exe";
    const std::string folder = "C:\\Program Files\\WinZip";
    struct Case {
        const char* name;
        std::string addOnBefore; // empty: nothing there
        std::string winZipBefore;
        bool otherFile;  // a file of the user's beside them
        bool holdWinZip; // winzip32.exe held open by a program that shares nothing
        // A piece of each expected line. There is a third line when the folder is removed as well,
        // so the length of this list is checked too.
        std::vector<std::string> saying;
        bool addOnKept, winZipKept, folderKept, succeeded;
    };
    // The changed copy of equal length shows that comparing sizes is not enough, and the copy one
    // byte longer that matching the tool's beginning is not. In the last case one copy goes and
    // the other cannot, so the folder stays and the step reports failure.
    const Case cases[] = {
        {"both copies the tool",
         tool,
         tool,
         false,
         false,
         {"the zip tool is removed", "the zip tool is removed", "removed, as nothing else"},
         false,
         false,
         false,
         true},
        {"WinZip's own add-on beside our copy",
         "MZ WinZip",
         tool,
         false,
         false,
         {"it is left as it is", "the zip tool is removed"},
         true,
         false,
         true,
         true},
        {"a copy changed since, as long as the tool",
         std::string(tool.size() - 1, 'x') + "y",
         tool,
         false,
         false,
         {"it is left as it is", "the zip tool is removed"},
         true,
         false,
         true,
         true},
        {"a copy one byte longer than the tool",
         tool + "x",
         "",
         false,
         false,
         {"it is left as it is", "nothing there"},
         true,
         false,
         true,
         true},
        {"a file of the user's in the folder",
         tool,
         tool,
         true,
         false,
         {"the zip tool is removed", "the zip tool is removed"},
         false,
         false,
         true,
         true},
        {"nothing there",
         "",
         "",
         false,
         false,
         {"nothing there", "nothing there"},
         false,
         false,
         false,
         true},
        {"a copy in use",
         tool,
         tool,
         false,
         true,
         {"the zip tool is removed", "cannot be removed"},
         false,
         true,
         true,
         false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        Harness h;
        if (!each.addOnBefore.empty())
            h.writeFile(addOn, each.addOnBefore);
        if (!each.winZipBefore.empty())
            h.writeFile(winZip, each.winZipBefore);
        if (each.otherFile)
            h.writeFile(folder + "\\readme.txt", "the user's");
        platform::win32::KernelHandle held;
        // A share mode of 0 lets nobody else open or delete the file while this handle is open,
        // which makes the removal fail.
        if (each.holdWinZip)
            held.reset(CreateFileW(platform::win32::toWide(h.hostPath(winZip)).c_str(),
                                   GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        // The handle must be open in just the case that asks for it; if the file could not be
        // opened, that case would test nothing.
        ASSERT_EQ(each.holdWinZip, held.valid());
        const view::win32::ToolInstall done =
            view::win32::removeZipTool(h.system().prefix(), CORVANE_ZIP_TOOL);
        // Closed before the files are looked at and the harness goes, so nothing holds the file
        // any longer.
        held.reset();
        EXPECT_EQ(each.succeeded, done.succeeded);
        // Fatal, so that the loop cannot index past the lines.
        ASSERT_EQ(each.saying.size(), done.lines.size());
        for (size_t i = 0; i < each.saying.size(); ++i)
            EXPECT_NE(std::string::npos, done.lines[i].find(each.saying[i])) << done.lines[i];
        EXPECT_EQ(each.addOnKept, h.exists(addOn));
        if (each.addOnKept) {
            EXPECT_TRUE(h.readFile(addOn) == each.addOnBefore) << "the add-on's place changed";
        }
        EXPECT_EQ(each.winZipKept, h.exists(winZip));
        // The folder stays whenever something is left in it. In the case with nothing there it was
        // not made in the first place.
        EXPECT_EQ(each.folderKept, h.exists(folder));
        if (each.otherFile) {
            EXPECT_EQ("the user's", h.readFile(folder + "\\readme.txt"));
        }
    }
}

// What a control shows that its model does not hold; empty when it shows it all.
std::string differenceOf(const toolkit::Control& control, HWND shown) {
    // Empty when both sides agree, otherwise a phrase such as: the text "a" where the model has
    // "b". The caller adds the form and control.
    const auto differs = [](const std::string& what, const std::string& screen,
                            const std::string& model) {
        return screen == model ? std::string()
                               : what + " \"" + screen + "\" where the model has \"" + model + "\"";
    };
    const auto number = [](LRESULT value) { return std::to_string(value); };
    // The first difference is returned and the rest are not looked at. "it hidden" means that the
    // model shows the control and the screen does not; a bare "it" is a control on the screen that
    // the model hides.
    if (control.shown() != (IsWindowVisible(shown) != FALSE))
        return control.shown() ? "it hidden" : "it";
    if (control.enabled() != (IsWindowEnabled(shown) != FALSE))
        return control.enabled() ? "it disabled" : "it enabled";
    switch (control.kind()) {
    case ControlKind::TextBox:
    case ControlKind::Label:
    case ControlKind::Frame:
    case ControlKind::CommandButton:
        // An upright caption is left out of the text comparison, as in the test of all forms.
        if (view::win32::isUpright(control))
            return {};
        return differs("the text", textOf(shown), modelText(control));
    case ControlKind::ComboBox: {
        const auto& combo = static_cast<const toolkit::ComboBox&>(control);
        std::string difference = differs("the text", textOf(shown), combo.text());
        // Each further check runs when the ones before found nothing. With nothing chosen Windows
        // answers -1, and the model's index is expected to be the same.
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
        const LRESULT at = SendMessageW(shown, LB_GETCURSEL, 0, 0);
        // The list box sorts its rows itself, so the row number says nothing to the model. Each
        // row carries the model's index as its item data, and that is compared; -1 stands for no
        // selection.
        const LRESULT index =
            at == LB_ERR ? -1 : SendMessageW(shown, LB_GETITEMDATA, static_cast<WPARAM>(at), 0);
        std::string difference = differs("item", number(index), number(list.listIndex()));
        if (difference.empty())
            difference = differs("items", number(SendMessageW(shown, LB_GETCOUNT, 0, 0)),
                                 number(static_cast<LRESULT>(list.items().size())));
        return difference;
    }
    case ControlKind::CheckBox:
        // The tick counts as 1 and its absence as 0 on both sides, so the model's bool can be
        // compared as a number.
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
    // Has to come before differences(), which uses both members. The windows are built for the
    // harness's own application, which this object does not own.
    void attach(Harness& harness) override {
        m_ui = &harness.ui();
        m_bridge = std::make_unique<view::win32::WindowBridge>(harness.ui(),
                                                               view::win32::Look::ofScreen());
    }
    // Takes the windows down while the harness they were built on still exists.
    void detach() override { m_bridge.reset(); }

    std::vector<std::string> differences() override {
        // Changes may still be waiting as messages, so these are handled before anything is
        // compared.
        view::win32::handleWaitingMessages();
        std::vector<std::string> found;
        for (const toolkit::Form* form : m_ui->loadedForms()) {
            if (!form->visible())
                continue;
            const FormWindow* window = m_bridge->windowOf(form->name());
            // Without a window there are no controls to look up, so the form is reported once and
            // left.
            if (window == nullptr || IsWindowVisible(window->handle()) == FALSE) {
                found.push_back("no window for " + form->name());
                continue;
            }
            for (const auto& control : form->controls()) {
                const std::string difference =
                    differenceOf(*control, window->control(control->name()));
                if (!difference.empty())
                    found.push_back(difference + " in " + form->name() + "." + control->name());
            }
            // The focus is compared just for the active form, and while its window is the active
            // one of this thread; elsewhere Windows has no focus to show for it. Both handles go
            // through controlOf and the resulting name pointers are compared, so the same control
            // has to give the same pointer.
            const toolkit::Control* focus = form->focus();
            if (form == m_ui->activeForm() && focus != nullptr &&
                GetActiveWindow() == window->handle() &&
                window->controlOf(GetFocus()) != window->controlOf(window->control(focus->name())))
                found.push_back("the focus elsewhere than on " + form->name() + "." +
                                focus->name());
        }
        return found;
    }

private:
    // Not owned; set by attach().
    toolkit::Application* m_ui = nullptr;
    std::unique_ptr<view::win32::WindowBridge> m_bridge;
};

// The parameter is a scenario's name, without its folder and the ".scn" ending.
class WindowsViewScenario : public testing::TestWithParam<std::string> {};

// Every scenario runs with its windows drawn by Windows' controls, which must
// show what the model holds after each of its acts.
TEST_P(WindowsViewScenario, IsShownAsTheModelHoldsIt) {
    const std::string path = std::string(CORVANE_SCENARIO_DIR) + "/" + GetParam() + ".scn";
    std::ifstream file(path);
    ASSERT_TRUE(file) << path;
    Win32Screen screen;
    // The screen is declared before the run and outlives it, since the run works through a pointer
    // to it.
    const testing_support::ScenarioOutcome outcome =
        testing_support::runScenario(file, GetParam(), {}, &screen);
    // Each failure is added without stopping, so one run lists them all.
    for (const std::string& failure : outcome.failures)
        ADD_FAILURE() << failure;
    // Comes after the failures, because skipping returns from the test.
    if (!outcome.skipped.empty())
        GTEST_SKIP() << outcome.skipped;
}

INSTANTIATE_TEST_SUITE_P(Files, WindowsViewScenario,
                         testing::ValuesIn(testing_support::scenarioFiles(CORVANE_SCENARIO_DIR)),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // GoogleTest allows just letters, digits and underscores in a test's
                             // name, so the file's name goes through a function first.
                             return testing_support::scenarioTestName(info.param);
                         });

} // namespace
