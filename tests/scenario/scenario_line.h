// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "toolkit/control.h"
#include "toolkit/form.h"

#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// One line of a scenario: a command and its arguments. Blanks separate arguments
// unless inside double quotes; {CR}, {LF}, {CRLF}, {TAB}, {NUL} and {QUOTE} stand
// for the characters they name; "#" starts a comment outside quotes.
struct ScenarioLine {
    int number = 0;
    std::string command;
    std::vector<std::string> arguments;

    static ScenarioLine parse(const std::string& text, int number);
    size_t size() const { return arguments.size(); }
    const std::string& argument(size_t i) const;
    bool has(const std::string& word) const;
};

// "caption=Source Path:" gives {"caption", "Source Path:"}.
std::pair<std::string, std::string> splitKeyValue(const std::string& argument);

// A control's text as the user reads it: the text of a text box or list, else its caption.
std::string controlText(const toolkit::Control& control);
// One property by name: kind, text, caption, tooltip, rect, parent, visible, value,
// items, index, align, border, font, back, fore.
std::string controlProperty(const toolkit::Control& control, const std::string& key);
// caption, size, border, buttons, taskbar, position, default, taborder.
std::string formProperty(const toolkit::Form& form, const std::string& key);

} // namespace testing_support
