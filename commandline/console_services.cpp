// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "commandline/console_services.h"

namespace commandline {

// Puts each box's text on standard error and on the run's record; a box with other buttons than Ok
// alone is taken as a Yes/No question.
toolkit::MessageBoxAnswer
ConsoleServices::showMessageBox(const toolkit::MessageBoxRequest& request) {
    m_console.write(Console::Stream::Error, request.text);
    m_said += (m_said.empty() ? "" : "\n") + request.text;
    if (request.buttons == toolkit::MessageBoxButtons::Ok)
        return toolkit::MessageBoxAnswer::Ok;
    if (m_answerYes)
        return toolkit::MessageBoxAnswer::Yes;
    // Never reset: exitCodeOf uses it to tell FolderQuestionUnanswered from FolderNotCreated.
    m_declined = true;
    m_console.write(Console::Stream::Error, "(No: --create-folders answers Yes.)");
    return toolkit::MessageBoxAnswer::No;
}

} // namespace commandline
