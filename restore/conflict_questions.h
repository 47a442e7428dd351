// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "restore/restore_job.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace corvane {

// The files of one restore that a different file already there meets.
struct Meeting {
    std::string folder;             // where they would go, a Windows path
    std::vector<std::string> names; // in the archive, as the tool named them
};

// Whether an answer goes for the file asked about alone, or for it and every
// file not yet asked about.
enum class AnswerScope { ThisFile, RemainingFiles };

// The questions of a restore of several parts, one a file, in order, and the
// answers given: what each part's run is then asked to do. It asks nothing
// itself; the window shows its question and hands the answer back.
class ConflictQuestions {
public:
    explicit ConflictQuestions(std::vector<Meeting> meetings);

    // Every file was answered, by itself or by an answer for the rest.
    bool done() const;
    // The question now (before done): the folder and the file's name in the archive.
    const std::string& folder() const;
    const std::string& name() const;

    void answer(WhenThere answer, AnswerScope scope);

    // What part `part` is to do: the files answered by name, and for every
    // other the answer for the rest (Keep both when none was given).
    std::map<std::string, WhenThere> answered(size_t part) const;
    WhenThere rest() const { return m_rest; }

private:
    void skipEmptyParts();

    std::vector<Meeting> m_meetings;
    std::vector<std::map<std::string, WhenThere>> m_answered;
    size_t m_part = 0;
    size_t m_file = 0;
    WhenThere m_rest = WhenThere::KeepBoth;
    bool m_forTheRest = false;
};

} // namespace corvane
