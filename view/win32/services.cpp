// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "view/win32/services.h"

#include "platform/win32/wide.h"
#include "view/win32/window_bridge.h"

#include <shlobj.h>

#include <memory>

namespace view::win32 {

namespace {

using platform::win32::toWide;

struct ItemListDeleter {
    void operator()(ITEMIDLIST* list) const { CoTaskMemFree(list); }
};
using ItemList = std::unique_ptr<ITEMIDLIST, ItemListDeleter>;

UINT messageBoxType(const toolkit::MessageBoxRequest& request) {
    // No icon: the boxes say what they mean in words.
    if (request.buttons == toolkit::MessageBoxButtons::Ok)
        return MB_OK | MB_APPLMODAL;
    return MB_YESNO | MB_APPLMODAL |
           (request.defaultAnswer == toolkit::MessageBoxAnswer::No ? MB_DEFBUTTON2 : MB_DEFBUTTON1);
}

} // namespace

toolkit::MessageBoxAnswer Services::showMessageBox(const toolkit::MessageBoxRequest& request) {
    const FormWindow* owner = activeWindow();
    const int answer =
        MessageBoxW(owner != nullptr ? owner->handle() : nullptr, toWide(request.text).c_str(),
                    toWide(request.title).c_str(), messageBoxType(request));
    if (request.buttons == toolkit::MessageBoxButtons::Ok)
        return toolkit::MessageBoxAnswer::Ok;
    return answer == IDYES ? toolkit::MessageBoxAnswer::Yes : toolkit::MessageBoxAnswer::No;
}

void Services::mousePointerChanged(toolkit::MousePointer pointer) {
    // The windows keep it shown as the pointer moves over them (WM_SETCURSOR).
    SetCursor(
        LoadCursorW(nullptr, pointer == toolkit::MousePointer::Hourglass ? IDC_WAIT : IDC_ARROW));
}

std::optional<std::string> Services::browseForFolder(const toolkit::Form& owner) {
    const FormWindow* window = windowOf(owner);
    BROWSEINFOW browse{};
    browse.hwndOwner = window != nullptr ? window->handle() : nullptr;
    browse.pidlRoot = nullptr; // the desktop
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON;
    const ItemList chosen(SHBrowseForFolderW(&browse));
    if (!chosen)
        return std::nullopt;
    std::wstring path(MAX_PATH + 1, L'\0');
    if (!SHGetPathFromIDListW(chosen.get(), path.data()))
        return std::nullopt; // not a folder of the file system
    path.resize(path.find(L'\0'));
    return platform::win32::toUtf8(path);
}

void Services::keepPainted() {
    // Paint, timers, posted and sent messages, but no keys or clicks: those wait
    // in the queue until the program is ready for them.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0,
                        PM_REMOVE | PM_QS_PAINT | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        DispatchMessageW(&message);
    }
}

void Services::takeBackFocus(const toolkit::Form& form) {
    if (FormWindow* window = windowOf(form))
        window->activate();
}

} // namespace view::win32
