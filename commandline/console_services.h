// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "commandline/console.h"
#include "toolkit/services.h"

#include <string>

namespace commandline {

// The screen's part when no window opens: each message box's text goes to
// standard error as the box would show it, and a Yes/No question is answered
// Yes only when the command line's switch says so (--create-folders, the one
// question a job asks), else No, and the question is remembered as unanswered.
class ConsoleServices : public toolkit::Services {
public:
    ConsoleServices(Console& console, bool answerYes)
        : m_console(console), m_answerYes(answerYes) {}

    toolkit::MessageBoxAnswer showMessageBox(const toolkit::MessageBoxRequest& request) override;
    void mousePointerChanged(toolkit::MousePointer) override {}
    // No dialog can be shown; the jobs never ask for one.
    std::optional<std::string> browseForFolder(const toolkit::Form&) override { return {}; }

    bool questionDeclined() const { return m_declined; }
    // Every text shown, one after another, for the run's record.
    const std::string& said() const { return m_said; }

private:
    Console& m_console;
    bool m_answerYes;
    bool m_declined = false;
    std::string m_said;
};

} // namespace commandline
