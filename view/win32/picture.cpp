// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "view/win32/picture.h"

#include "platform/win32/wide.h"
#include "view/picture_windows.h"
#include "view/win32/png_file.h"

#include <cstdio>
#include <vector>

namespace view::win32 {

namespace {

// Takes one picture of the running program without holding it up: takePicture fills the single
// Request and starts a timer, and tick moves the work on a step at a time from inside the message
// loop. Ticks first wait for the main window, answering boxes that come before it, then click the
// opening button once, wait until the wanted window has been seen often enough, save its pixels
// from the screen and post the quit. The outcome stays in the Request, where pictureResult finds
// it after the loop has ended.
constexpr int ticksToSettle = 3; // the screen shows a window a moment after it is drawn

struct Request {
    Desktop* desktop = nullptr;
    std::wstring file;
    std::string window;
    bool clicked = false;
    int settled = 0;
    // Starts as failure, so a program that ends before finish runs does not report a picture.
    int result = 1;
    bool done = false;
};

Request& request() {
    // A timer callback gets no pointer from its caller, so tick reaches its state through this
    // static; a second takePicture would overwrite the first one's wishes.
    static Request pending;
    return pending;
}

// The main window's button that opens each of the other windows.
std::string openingButtonOf(const std::string& window) {
    if (window == messageBoxPicture)
        return "btnSpecificBackup";
    if (window == folderBrowserPicture)
        return "btnBrowseSpecific";
    return std::string(openingButton(window));
}

BOOL CALLBACK findBox(HWND window, LPARAM found) {
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    // #32770 is the class of Windows' standard dialogs, message boxes among them.
    if (std::wstring(name) == L"#32770" && IsWindowVisible(window) != FALSE) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// A message box or dialog of this program's that is up now.
HWND openBox() {
    HWND found = nullptr;
    // Looks only at this thread's top-level windows, so another program's dialog is not taken for
    // ours; the first visible match ends the search.
    EnumThreadWindows(GetCurrentThreadId(), findBox, reinterpret_cast<LPARAM>(&found));
    return found;
}

std::string textOf(HWND window) {
    // One character more than the text, for the terminator GetWindowTextW writes; the resize to
    // the returned count drops it again.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return platform::win32::toUtf8(text);
}

// Says what the box said, as the one who answers it would have read it.
void answerWithDefault(HWND box) {
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t kind[16] = {};
        GetClassNameW(child, kind, 16);
        if (std::wstring(kind) == L"Static" && GetWindowTextLengthW(child) > 0)
            std::printf("answered a message box: %s\n", textOf(child).c_str());
    }
    // The low word is the default button's id if the high word is DC_HASDEFID: a Yes/No box made
    // with MB_DEFBUTTON2 yields IDNO. Without a default, IDOK is used.
    const LRESULT id = SendMessageW(box, DM_GETDEFID, 0, 0);
    const WORD button = HIWORD(id) == DC_HASDEFID ? LOWORD(id) : IDOK;
    // Posted, not sent, so the box closes from its own loop after tick has returned.
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
}

RECT screenRectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

// The pixels of `rect` as the screen shows them.
bool savePicture(const std::wstring& file, const RECT& rect) {
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height; // rows from the top
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    const Bitmap bitmap(CreateDIBSection(screen, &format, DIB_RGB_COLORS, &bits, nullptr, 0));
    bool saved = false;
    if (bitmap && bits != nullptr) {
        const HGDIOBJ previous = SelectObject(memory, bitmap.get());
        BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
        // GDI may still hold the BitBlt in its batch; the bits may be read directly only once that
        // is flushed.
        GdiFlush();
        const auto* first = static_cast<const uint32_t*>(bits);
        // At 32 bits a pixel the rows have no padding, so the bitmap is one run of width * height
        // values.
        const std::vector<uint32_t> pixels(first, first + static_cast<size_t>(width) *
                                                              static_cast<size_t>(height));
        // A bitmap cannot be deleted while it is selected into a device context.
        SelectObject(memory, previous);
        saved = writePng(file, width, height, pixels);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return saved;
}

void finish(bool saved) {
    Request& wanted = request();
    wanted.done = true;
    wanted.result = saved ? 0 : 1;
    const std::string file = platform::win32::toUtf8(wanted.file);
    std::printf(saved ? "picture of %s: %s\n" : "cannot write a picture of %s to %s\n",
                wanted.window.c_str(), file.c_str());
    std::fflush(stdout);
    PostQuitMessage(wanted.result);
}

RECT unionOf(const RECT& one, const RECT& other) {
    RECT both{};
    UnionRect(&both, &one, &other);
    return both;
}

// Whether the wanted window is up; the rectangle of the screen to picture.
bool wantedShown(Request& wanted, HWND main, RECT& rect) {
    toolkit::Application& application = wanted.desktop->application();
    // These two are Windows' own dialogs with no FormWindow behind them, so they are found by
    // window class instead of by name.
    if (wanted.window == messageBoxPicture || wanted.window == folderBrowserPicture) {
        HWND box = openBox();
        if (box == nullptr)
            return false;
        rect = unionOf(screenRectOf(main), screenRectOf(box));
        return true;
    }
    const FormWindow* window = wanted.desktop->bridge().windowOf(wanted.window);
    if (window == nullptr || IsWindowVisible(window->handle()) == FALSE)
        return false;
    if (wanted.window == progressWindow) {
        if (!backupUnderWay(application))
            return false;
        rect = unionOf(screenRectOf(main), screenRectOf(window->handle()));
        return true;
    }
    rect = screenRectOf(window->handle());
    return true;
}

void CALLBACK tick(HWND, UINT, UINT_PTR timer, DWORD) {
    Request& wanted = request();
    if (wanted.done) {
        KillTimer(nullptr, timer);
        return;
    }
    const FormWindow* main =
        wanted.desktop->bridge().windowOf(std::string(startingWindow(wanted.window)));
    if (main == nullptr || IsWindowVisible(main->handle()) == FALSE) {
        // A box of the start, such as the tool check's.
        if (HWND box = openBox())
            answerWithDefault(box);
        return;
    }
    RECT rect{};
    if (wantedShown(wanted, main->handle(), rect)) {
        if (++wanted.settled < ticksToSettle)
            return;
        KillTimer(nullptr, timer);
        const bool saved = savePicture(wanted.file, rect);
        if (HWND box = openBox()) {
            // The browser is left as it was, choosing nothing.
            if (wanted.window == folderBrowserPicture)
                PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            else
                answerWithDefault(box);
        }
        finish(saved);
        return;
    }
    if (HWND box = openBox()) {
        answerWithDefault(box);
        return;
    }
    const std::string button = openingButtonOf(wanted.window);
    if (wanted.clicked && wanted.window == progressWindow &&
        wanted.desktop->bridge().windowOf(std::string(progressWindow)) == nullptr &&
        !backupUnderWay(wanted.desktop->application())) {
        std::printf("the backup ended before a picture of it could be taken\n");
        KillTimer(nullptr, timer);
        wanted.done = true;
        PostQuitMessage(1);
        return;
    }
    if (!button.empty() && !wanted.clicked) {
        wanted.clicked = true;
        // A click through the button's own message, as the user's would come.
        PostMessageW(main->control(button), BM_CLICK, 0, 0);
    }
}

} // namespace

void takePicture(Desktop& desktop, const std::wstring& file, const std::string& windowName) {
    Request& wanted = request();
    wanted.desktop = &desktop;
    wanted.file = file;
    wanted.window = windowName;
    // With no window the timer belongs to the thread, so whichever loop dispatches its messages
    // runs tick, a message box's own modal loop included; that is how tick can answer a box.
    SetTimer(nullptr, 0, 100, tick);
}

int pictureResult() {
    return request().result;
}

} // namespace view::win32
