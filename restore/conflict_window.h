// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "restore/conflict_questions.h"
#include "toolkit/form.h"
#include "window/program.h"

#include <functional>
#include <optional>

namespace corvane {

// frmConflict: asks, before a restore writes anything, what becomes of one
// file that a different file already there would meet; with its box ticked
// the answer goes for every file not yet asked about. Closing it (or Escape)
// cancels the whole restore: the questions and what was to follow go with it.
class ConflictWindow : public toolkit::Form {
public:
    ConflictWindow(toolkit::Application& application, Program& program);

    Program& program;
    toolkit::Label& lblThere;
    toolkit::Label& lblFile;
    toolkit::CheckBox& chkForAll;
    toolkit::CommandButton& btnKeepBoth;
    toolkit::CommandButton& btnReplace;
    toolkit::CommandButton& btnSkip;

    std::optional<ConflictQuestions> questions;
    // Runs once every file is answered, the window gone.
    std::function<void(const ConflictQuestions&)> whenAnswered;
    // Runs when the window goes before every file is answered.
    std::function<void()> whenCancelled;
};

} // namespace corvane
