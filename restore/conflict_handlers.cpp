// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "restore/conflict_handlers.h"

#include "restore/conflict_window.h"

#include <algorithm>

namespace corvane {

namespace {

// A name in the archive as the user finds it below the folder.
std::string belowFolder(std::string name) {
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

// Needs questions to be set and not yet done, since folder() and name() index their lists without
// a check.
void showQuestion(ConflictWindow& w) {
    w.lblThere.setCaption("A different file is already in " + w.questions->folder() + ":");
    w.lblFile.setCaption(belowFolder(w.questions->name()));
}

void answer(ConflictWindow& w, WhenThere given) {
    // Empty before askConflicts fills it and again after the last answer, so a click at either
    // time does nothing.
    if (!w.questions)
        return;
    w.questions->answer(given,
                        w.chkForAll.ticked() ? AnswerScope::RemainingFiles : AnswerScope::ThisFile);
    if (!w.questions->done()) {
        showQuestion(w);
        return;
    }
    // The answers and the callback are moved into locals first, because the window and its members
    // may not be used once it is unloaded.
    const ConflictQuestions questions = std::move(*w.questions);
    const std::function<void(const ConflictQuestions&)> whenAnswered = std::move(w.whenAnswered);
    w.questions.reset();
    // onUnload runs whenCancelled if it is set. Left in place, it would report a fully answered
    // restore as cancelled.
    w.whenCancelled = nullptr;
    // The restore runs with its own windows, this one no longer in the way.
    w.program.ui.unload(w.name());
    if (whenAnswered)
        whenAnswered(questions);
}

} // namespace

void askConflicts(Program& program, ConflictQuestions questions,
                  std::function<void(const ConflictQuestions&)> whenAnswered,
                  std::function<void()> whenCancelled) {
    // With no files to ask about, no window is loaded and the callback runs before this function
    // returns. It is called unchecked here, so it must not be empty.
    if (questions.done()) {
        whenAnswered(questions);
        return;
    }
    // registerConflictWindow must have run before this. The cast to a reference throws
    // std::bad_cast if the form under this name is of another type.
    auto& w = dynamic_cast<ConflictWindow&>(program.ui.load(FormName::conflict));
    w.questions = std::move(questions);
    w.whenAnswered = std::move(whenAnswered);
    w.whenCancelled = std::move(whenCancelled);
    showQuestion(w);
    program.ui.show(FormName::conflict);
}

void btnKeepBoth_Click(ConflictWindow& w) {
    answer(w, WhenThere::KeepBoth);
}

void btnReplace_Click(ConflictWindow& w) {
    answer(w, WhenThere::Replace);
}

void btnSkip_Click(ConflictWindow& w) {
    answer(w, WhenThere::Skip);
}

void registerConflictWindow(Program& program) {
    program.ui.registerForm(std::string(FormName::conflict), [&program](toolkit::Application& ui) {
        auto window = std::make_unique<ConflictWindow>(ui, program);
        // The handlers hold a reference to the window they belong to. It stays good after the
        // return, as moving the unique_ptr does not move the window itself.
        ConflictWindow& w = *window;
        w.btnKeepBoth.onClick = [&w] { btnKeepBoth_Click(w); };
        w.btnReplace.onClick = [&w] { btnReplace_Click(w); };
        w.btnSkip.onClick = [&w] { btnSkip_Click(w); };
        w.onUnload = [&w] {
            if (w.whenCancelled)
                w.whenCancelled();
        };
        return window;
    });
}

} // namespace corvane
