// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
// The colours every label and frame caption of the Windows view is drawn in, read
// from the pixels each control paints, on the desktop colours users have.
#include "platform/win32/wide.h"
#include "support/harness.h"
#include "toolkit/controls.h"
#include "toolkit/readable_colour.h"
#include "view/view_behaviours.h"
#include "view/win32/desktop.h"
#include "view/win32/gdi_object.h"
#include "view/win32/message_loop.h"
#include "view/win32/window_bridge.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using toolkit::ControlKind;
using view::win32::Look;

toolkit::Rgb rgbOf(COLORREF colour) {
    return {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

double contrast(COLORREF one, COLORREF other) {
    return toolkit::contrastRatio(rgbOf(one), rgbOf(other));
}

std::string named(COLORREF colour) {
    return std::to_string(GetRValue(colour)) + " " + std::to_string(GetGValue(colour)) + " " +
           std::to_string(GetBValue(colour));
}

// The desktop colour (COLOR_BACKGROUND) set for the whole session while this
// lives, as a user sets it in the control panel; the one before comes back after.
class DesktopColour {
public:
    explicit DesktopColour(std::optional<COLORREF> colour) {
        if (colour)
            set(*colour);
    }
    ~DesktopColour() { set(m_before); }
    DesktopColour(const DesktopColour&) = delete;
    DesktopColour& operator=(const DesktopColour&) = delete;

private:
    static void set(COLORREF colour) {
        const INT element = COLOR_BACKGROUND;
        SetSysColors(1, &element, &colour);
        view::win32::handleWaitingMessages();
    }
    COLORREF m_before = GetSysColor(COLOR_BACKGROUND);
};

// Version 6 of the common controls, themed as the desktop's theme says, for the
// windows made while this lives: the program's manifest asks for them, and under
// them a group box draws its caption otherwise than the classic one.
class ProgramsControls {
public:
    ProgramsControls() {
        ACTCTXW context{};
        context.cbSize = sizeof context;
        context.lpSource = manifest.c_str();
        m_context = CreateActCtxW(&context);
        if (m_context != INVALID_HANDLE_VALUE)
            ActivateActCtx(m_context, &m_cookie);
    }
    ~ProgramsControls() {
        if (m_context == INVALID_HANDLE_VALUE)
            return;
        DeactivateActCtx(0, m_cookie);
        ReleaseActCtx(m_context);
    }
    ProgramsControls(const ProgramsControls&) = delete;
    ProgramsControls& operator=(const ProgramsControls&) = delete;
    bool active() const { return m_context != INVALID_HANDLE_VALUE; }

private:
    const std::wstring manifest = platform::win32::toWide(CORVANE_PROGRAM_MANIFEST);
    HANDLE m_context = INVALID_HANDLE_VALUE;
    ULONG_PTR m_cookie = 0;
};

// A control as the screen shows it, in a bitmap of the test's own: what its
// window paints behind it, then the control itself (WM_PRINT, as PrintWindow
// asks every window of a tree).
class Painted {
public:
    explicit Painted(HWND control) {
        RECT client{};
        GetClientRect(control, &client);
        m_width = client.right;
        m_height = client.bottom;
        BITMAPINFO format{};
        format.bmiHeader.biSize = sizeof format.bmiHeader;
        format.bmiHeader.biWidth = m_width;
        format.bmiHeader.biHeight = -m_height; // rows from the top
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = 32;
        format.bmiHeader.biCompression = BI_RGB;
        HDC memory = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        const view::win32::Bitmap bitmap(
            CreateDIBSection(memory, &format, DIB_RGB_COLORS, &bits, nullptr, 0));
        if (bitmap && bits != nullptr) {
            const HGDIOBJ previous = SelectObject(memory, bitmap.get());
            POINT place{0, 0};
            MapWindowPoints(control, GetParent(control), &place, 1);
            SetViewportOrgEx(memory, -place.x, -place.y, nullptr);
            SendMessageW(GetParent(control), WM_PRINT, reinterpret_cast<WPARAM>(memory),
                         PRF_CLIENT | PRF_ERASEBKGND);
            SetViewportOrgEx(memory, 0, 0, nullptr);
            SendMessageW(control, WM_PRINT, reinterpret_cast<WPARAM>(memory),
                         PRF_CLIENT | PRF_ERASEBKGND);
            GdiFlush();
            const auto* first = static_cast<const uint32_t*>(bits);
            m_pixels.assign(first, first + static_cast<size_t>(m_width) * m_height);
            SelectObject(memory, previous);
        }
        DeleteDC(memory);
    }
    int width() const { return m_pixels.empty() ? 0 : m_width; }
    int height() const { return m_pixels.empty() ? 0 : m_height; }
    COLORREF at(int x, int y) const {
        const uint32_t pixel = m_pixels[static_cast<size_t>(y) * m_width + x]; // 0x00RRGGBB
        return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint32_t> m_pixels;
};

// The colours a caption shows: what most of its place is, and the text in it
// (the colour that stands out most, where the letters cover whole pixels).
struct CaptionSeen {
    COLORREF background = 0;
    std::optional<COLORREF> text;
    int textPixels = 0;
};

CaptionSeen seenIn(const Painted& picture, const std::vector<int>& rows, int left, int right) {
    std::map<COLORREF, int> counts;
    for (const int y : rows) {
        for (int x = left; x < right; ++x)
            ++counts[picture.at(x, y)];
    }
    CaptionSeen seen;
    int most = 0;
    for (const auto& [colour, count] : counts) {
        if (count > most) {
            most = count;
            seen.background = colour;
        }
    }
    for (const auto& [colour, count] : counts) {
        if (colour == seen.background)
            continue;
        seen.textPixels += count;
        if (!seen.text || contrast(colour, seen.background) > contrast(*seen.text, seen.background))
            seen.text = colour;
    }
    return seen;
}

int textHeightOf(HWND control) {
    HDC dc = GetDC(control);
    const HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    return metrics.tmHeight;
}

// A label's caption fills its place. A frame's stands in the band of its top
// line, a font high: the rows the line runs along (seen left of the caption,
// where the line starts) and the frame's sides are left out, the line being
// drawn in the 3-D colours, one of which may be the text's.
CaptionSeen captionSeen(ControlKind kind, HWND control) {
    const Painted picture(control);
    std::vector<int> rows;
    if (kind == ControlKind::Label) {
        for (int y = 0; y < picture.height(); ++y)
            rows.push_back(y);
        return seenIn(picture, rows, 0, picture.width());
    }
    constexpr int side = 3;
    const int band = std::min(textHeightOf(control), picture.height());
    if (picture.width() <= 2 * side || band <= 0)
        return {};
    const COLORREF corner = picture.at(side, 0);
    for (int y = 0; y < band; ++y) {
        if (picture.at(side, y) == corner)
            rows.push_back(y);
    }
    return seenIn(picture, rows, side, picture.width() - side);
}

bool hasCaption(const toolkit::Control& control) {
    return control.caption().find_first_not_of(' ') != std::string::npos;
}

// The colour the form asks for; a control that names none has the view's
// standard text colour.
COLORREF wantedText(const toolkit::Control& control) {
    const std::optional<toolkit::Colour>& foreground = control.appearance().foreground;
    return foreground ? Look::colour(*foreground) : GetSysColor(COLOR_BTNTEXT);
}

COLORREF wantedBackground(const toolkit::Control& control) {
    for (const toolkit::Control* each = &control; each != nullptr;
         each = control.form().find(each->appearance().parent)) {
        if (each->appearance().background)
            return Look::colour(*each->appearance().background);
    }
    return Look::colour(control.form().appearance().background);
}

// WCAG's level AA for small text.
constexpr double readable = 4.5;

// What a caption must be drawn in: the form's colour where it reads on the
// background, else whichever of black and white reads better there.
COLORREF expectedText(COLORREF wanted, COLORREF background) {
    if (contrast(wanted, background) >= readable)
        return wanted;
    constexpr COLORREF black = RGB(0, 0, 0);
    constexpr COLORREF white = RGB(0xFF, 0xFF, 0xFF);
    return contrast(black, background) >= contrast(white, background) ? black : white;
}

struct DesktopCase {
    const char* name;
    std::optional<COLORREF> colour; // empty: Wine's own
};
constexpr DesktopCase desktops[] = {
    {"Wine's own desktop colour", std::nullopt},
    {"black, Windows 10 and 11's own", RGB(0, 0, 0)},
    {"white, under the white 3-D highlight", RGB(0xFF, 0xFF, 0xFF)},
};

class Win32CaptionColours : public testing::TestWithParam<int> {
protected:
    ProgramsControls controls;
    // As a screen of that DPI draws the windows.
    view::win32::Desktop desktop{Look(GetParam())};
    testing_support::Harness h{desktop.application()};

    Win32CaptionColours() {
        // The end of an earlier test's program leaves its quit message behind.
        MSG quit;
        while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        view_testing::startProgram(h);
        view::win32::handleWaitingMessages();
    }

    void expectEveryCaptionReadable(const char* form) {
        const view::win32::FormWindow* window = desktop.bridge().windowOf(form);
        ASSERT_NE(nullptr, window) << form;
        for (const auto& control : h.form(form)->controls()) {
            const ControlKind kind = control->kind();
            if ((kind != ControlKind::Label && kind != ControlKind::Frame) || !control->shown() ||
                !hasCaption(*control))
                continue;
            SCOPED_TRACE(std::string(form) + "." + control->name() + " \"" + control->caption() +
                         "\"");
            const CaptionSeen seen = captionSeen(kind, window->control(control->name()));
            const COLORREF background = wantedBackground(*control);
            EXPECT_EQ(named(background), named(seen.background)) << "the background";
            if (!seen.text || seen.textPixels < 4) {
                ADD_FAILURE() << "no text is drawn";
                continue;
            }
            EXPECT_EQ(named(expectedText(wantedText(*control), background)), named(*seen.text))
                << "the text's colour, wanted " << named(wantedText(*control));
            EXPECT_GE(contrast(*seen.text, seen.background), readable);
        }
    }
};

TEST_P(Win32CaptionColours, EveryCaptionReadsOnEveryDesktopColour) {
    ASSERT_TRUE(controls.active()) << "the program's manifest: " << CORVANE_PROGRAM_MANIFEST;
    h.click("btnHelp");
    h.click("btnEULA");
    h.click("btnBrowseForUsers");
    desktop.application().showWithoutActivating("frmProgress");
    view::win32::handleWaitingMessages();
    for (const DesktopCase& each : desktops) {
        SCOPED_TRACE(each.name);
        const DesktopColour colour(each.colour);
        for (const char* form :
             {"frmCorvane", "frmHelp", "frmEULA", "frmBrowseUsers", "frmProgress"})
            expectEveryCaptionReadable(form);
    }
}

INSTANTIATE_TEST_SUITE_P(Dpi, Win32CaptionColours, testing::Values(96, 192));

} // namespace
