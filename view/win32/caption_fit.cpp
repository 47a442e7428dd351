// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "view/win32/caption_fit.h"

#include "view/win32/group_box.h"

#include <algorithm>
#include <cstdlib>

namespace view::win32 {

namespace {

// A device context of the screen's, with font selected while it lives.
class ScreenText {
public:
    explicit ScreenText(HFONT font)
        : m_screen(GetDC(nullptr)), m_previous(SelectObject(m_screen, font)) {}
    ~ScreenText() {
        SelectObject(m_screen, m_previous);
        ReleaseDC(nullptr, m_screen);
    }
    ScreenText(const ScreenText&) = delete;
    ScreenText& operator=(const ScreenText&) = delete;

    int width(const std::wstring& line) const {
        SIZE size{};
        GetTextExtentPoint32W(m_screen, line.data(), static_cast<int>(line.size()), &size);
        return size.cx;
    }
    int averageWidth() const {
        TEXTMETRICW metrics{};
        GetTextMetricsW(m_screen, &metrics);
        return metrics.tmAveCharWidth;
    }

private:
    HDC m_screen;
    HGDIOBJ m_previous;
};

} // namespace

int captionRoom(const toolkit::Control& control, HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    switch (control.kind()) {
    case toolkit::ControlKind::CheckBox:
    case toolkit::ControlKind::OptionButton:
        // The box or dot and the gap after it.
        return client.right - GetSystemMetrics(SM_CXMENUCHECK) - 6;
    case toolkit::ControlKind::CommandButton:
        return client.right - 8;
    case toolkit::ControlKind::Frame:
        return client.right - 2 * groupBoxCaptionIndent;
    default:
        return client.right;
    }
}

int captionWidth(HFONT font, const std::wstring& caption) {
    const ScreenText text(font);
    int widest = 0;
    for (size_t start = 0; start <= caption.size();) {
        size_t end = caption.find(L'\n', start);
        if (end == std::wstring::npos)
            end = caption.size();
        std::wstring line = caption.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        widest = std::max(widest, text.width(line));
        start = end + 1;
    }
    return widest;
}

namespace {

bool allFit(HFONT font, const std::vector<FitCaption>& captions) {
    return std::all_of(captions.begin(), captions.end(), [&](const FitCaption& each) {
        return each.room <= 0 || captionWidth(font, each.caption) <= each.room;
    });
}

} // namespace

Font narrowedToFit(HFONT font, const std::vector<FitCaption>& captions) {
    if (allFit(font, captions))
        return {};
    LOGFONTW look{};
    GetObjectW(font, sizeof look, &look);
    // Condensed first, down to half its width: the caption keeps its height.
    const int natural = ScreenText(font).averageWidth();
    for (int average = natural - 1; average > 0 && 2 * average >= natural; --average) {
        look.lfWidth = average;
        Font narrowed(CreateFontIndirectW(&look));
        if (narrowed && allFit(static_cast<HFONT>(narrowed.get()), captions))
            return narrowed;
    }
    // A face that keeps its width whatever is asked (a bitmap face at some
    // sizes) is taken a pixel smaller at a time, to two thirds of its height.
    look.lfWidth = 0;
    const int height = std::abs(look.lfHeight);
    const int sign = look.lfHeight < 0 ? -1 : 1;
    for (int smaller = height - 1; smaller > 0 && 3 * smaller >= 2 * height; --smaller) {
        look.lfHeight = sign * smaller;
        Font narrowed(CreateFontIndirectW(&look));
        if (narrowed && allFit(static_cast<HFONT>(narrowed.get()), captions))
            return narrowed;
    }
    return {};
}

} // namespace view::win32
