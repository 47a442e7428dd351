// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "window/program.h"

#include "window/main_window.h"

namespace corvane {

// Links shared program state to the toolkit: finds the main window by name and shows messages
// under the common title. The result is null when no such form is found or it isn't a MainWindow,
// so test it before use.
MainWindow* Program::mainWindow() const {
    return dynamic_cast<MainWindow*>(ui.form(FormName::main));
}

std::string joinLines(std::initializer_list<std::string_view> lines) {
    std::string text;
    // A flag rather than a test for empty text, because the first line may itself be empty: {"",
    // "x"} must give CR LF and then "x".
    bool first = true;
    for (const std::string_view line : lines) {
        if (!first)
            text += "\r\n";
        text += line;
        first = false;
    }
    return text;
}

toolkit::MessageBoxAnswer Program::message(std::initializer_list<std::string_view> lines,
                                           toolkit::MessageBoxButtons buttons,
                                           toolkit::MessageBoxAnswer defaultAnswer) {
    return ui.messageBox({joinLines(lines), std::string(applicationTitle), buttons, defaultAnswer});
}

} // namespace corvane
