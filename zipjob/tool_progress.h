// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

// What the zip tool has said of its progress so far (zipprotocol/progress_lines.h),
// read from its output as it comes, in pieces that may end mid-line. A new
// "storing" line starts the count over (the tool writes the archive again).
// Lines of any other form are none of its business: another tool may stand at
// the tool's path.
class ToolProgress {
public:
    void feed(std::string_view output);

    bool started() const { return m_started; }
    uint64_t filesToDo() const { return m_filesToDo; }
    uint64_t filesDone() const { return m_filesDone; }
    uint64_t bytesToDo() const { return m_bytesToDo; }
    uint64_t bytesDone() const { return m_bytesDone; }
    // How far the work is, from 0 to 1: by bytes, or by files when there are none.
    double fraction() const;

private:
    void line(std::string_view text);

    std::string m_partial;
    bool m_started = false;
    uint64_t m_filesToDo = 0;
    uint64_t m_filesDone = 0;
    uint64_t m_bytesToDo = 0;
    uint64_t m_bytesDone = 0;
};

} // namespace corvane
