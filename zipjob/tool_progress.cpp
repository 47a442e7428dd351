// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "zipjob/tool_progress.h"

#include "zipprotocol/progress_lines.h"

#include <algorithm>
#include <optional>

namespace corvane {

// Text after the last newline waits in m_partial for the next piece: "ab\ncd" handles "ab" and
// keeps "cd". The lines passed on are views into m_partial, so it is trimmed only after the loop.
void ToolProgress::feed(std::string_view output) {
    m_partial.append(output);
    size_t start = 0;
    for (size_t end; (end = m_partial.find('\n', start)) != std::string::npos; start = end + 1)
        line(std::string_view(m_partial).substr(start, end - start));
    m_partial.erase(0, start);
}

void ToolProgress::line(std::string_view text) {
    // A Windows program ends its lines with CR LF.
    if (text.ends_with('\r'))
        text.remove_suffix(1);
    if (const std::optional<ziptool::Storing> work = ziptool::readStoringLine(text)) {
        m_started = true;
        m_filesToDo = work->files;
        m_bytesToDo = work->bytes;
        m_filesDone = 0;
        m_bytesDone = 0;
        return;
    }
    if (const std::optional<uint64_t> bytes = ziptool::readStoredLine(text)) {
        ++m_filesDone;
        m_bytesDone += *bytes;
    }
}

// Bytes decide when there are any; a job of empty files only goes by files. 50 of 200 bytes gives
// 0.25, and more done than announced stays at 1. A started job with nothing to do counts as
// complete.
double ToolProgress::fraction() const {
    if (m_bytesToDo > 0)
        return std::min(1.0, static_cast<double>(m_bytesDone) / static_cast<double>(m_bytesToDo));
    if (m_filesToDo > 0)
        return std::min(1.0, static_cast<double>(m_filesDone) / static_cast<double>(m_filesToDo));
    return m_started ? 1.0 : 0.0;
}

} // namespace corvane
