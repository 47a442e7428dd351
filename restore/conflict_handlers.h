// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "restore/conflict_questions.h"
#include "window/program.h"

#include <functional>

namespace corvane {

class ConflictWindow;

// Shows frmConflict with the first question; whenAnswered runs once every file
// is answered, after the window has gone. Closed unanswered, it never runs:
// whenCancelled does.
void askConflicts(Program& program, ConflictQuestions questions,
                  std::function<void(const ConflictQuestions&)> whenAnswered,
                  std::function<void()> whenCancelled);
// Each button answers the file shown, or with the box ticked every file left.
void btnKeepBoth_Click(ConflictWindow& window);
void btnReplace_Click(ConflictWindow& window);
void btnSkip_Click(ConflictWindow& window);

// Registers frmConflict with the toolkit, its handlers wired.
void registerConflictWindow(Program& program);

} // namespace corvane
