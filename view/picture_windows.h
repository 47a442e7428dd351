// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/application.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"

#include <string_view>

namespace view {

// The window pictured during a backup of the user's Documents.
inline constexpr std::string_view progressWindow = "frmProgress";

// The restore window is started alone, as `corvane --restore` starts it.
inline constexpr std::string_view restoreWindow = "frmRestore";

// The window the program starts with for a picture of `window`.
inline std::string_view startingWindow(std::string_view window) {
    return window == restoreWindow ? restoreWindow : std::string_view("frmCorvane");
}

// The main window's button a picture of `window` opens it with, the way a user
// would; empty for a window no button of the main window opens.
inline std::string_view openingButton(std::string_view window) {
    if (window == "frmHelp")
        return "btnHelp";
    if (window == "frmEULA")
        return "btnEULA";
    if (window == "frmBrowseUsers")
        return "btnBrowseForUsers";
    if (window == progressWindow)
        return "btnBackupUser";
    return {};
}

// The backup's picture is worth taking once its bar has moved.
inline bool backupUnderWay(const toolkit::Application& application) {
    const toolkit::Form* form = application.form(progressWindow);
    const auto* bar = form == nullptr ? nullptr : form->find("pbrProgress");
    return bar != nullptr && static_cast<const toolkit::ProgressBar*>(bar)->value() > 0;
}

} // namespace view
