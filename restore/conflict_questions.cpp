// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "restore/conflict_questions.h"

namespace corvane {

// Steps through the files of several parts and records an answer for each. The position is a part
// and a file within it, and skipEmptyParts keeps it on a real file or just past the last part,
// which is what lets done() compare the part alone. It must therefore run after each change of
// position, here at the start too, as the first part may have no names.
ConflictQuestions::ConflictQuestions(std::vector<Meeting> meetings)
    : m_meetings(std::move(meetings)), m_answered(m_meetings.size()) {
    skipEmptyParts();
}

void ConflictQuestions::skipEmptyParts() {
    while (m_part < m_meetings.size() && m_file == m_meetings[m_part].names.size()) {
        ++m_part;
        m_file = 0;
    }
}

bool ConflictQuestions::done() const {
    return m_forTheRest || m_part == m_meetings.size();
}

const std::string& ConflictQuestions::folder() const {
    return m_meetings[m_part].folder;
}

const std::string& ConflictQuestions::name() const {
    return m_meetings[m_part].names[m_file];
}

void ConflictQuestions::answer(WhenThere answer, AnswerScope scope) {
    if (done())
        return;
    // The position stays where it is: the current file and those after it get no entry of their
    // own and so fall under rest().
    if (scope == AnswerScope::RemainingFiles) {
        m_rest = answer;
        m_forTheRest = true;
        return;
    }
    m_answered[m_part][name()] = answer;
    ++m_file;
    skipEmptyParts();
}

std::map<std::string, WhenThere> ConflictQuestions::answered(size_t part) const {
    return part < m_answered.size() ? m_answered[part] : std::map<std::string, WhenThere>{};
}

} // namespace corvane
