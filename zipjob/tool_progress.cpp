// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "zipjob/tool_progress.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace corvane {

namespace {

// The number at the start of text, and the text after it.
std::optional<uint64_t> number(std::string_view& text) {
    uint64_t value = 0;
    // from_chars takes no leading space or sign and reports a value beyond 64 bits as an error;
    // such text gives nothing and stays as it was.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data())
        return std::nullopt;
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    return value;
}

// Consumes expected only on a match. A mismatch leaves text untouched, so line() can still try
// "stored: " after "storing " has failed.
bool skip(std::string_view& text, std::string_view expected) {
    if (text.substr(0, expected.size()) != expected)
        return false;
    text.remove_prefix(expected.size());
    return true;
}

} // namespace

// The tail after the last newline waits in m_partial for the next piece: "storing 12" followed by
// "0 files, 9 bytes" and a newline is read as one line of 120 files.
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
    if (skip(text, "storing ")) {
        const std::optional<uint64_t> files = number(text);
        if (!files || !skip(text, " files, "))
            return;
        const std::optional<uint64_t> bytes = number(text);
        if (!bytes || text != " bytes")
            return;
        // Nothing is assigned until the whole line has parsed, so a malformed one leaves the
        // running counts alone.
        m_started = true;
        m_filesToDo = *files;
        m_bytesToDo = *bytes;
        m_filesDone = 0;
        m_bytesDone = 0;
        return;
    }
    // The name may hold anything, brackets too: the size is read from the end.
    if (!skip(text, "stored: ") || !text.ends_with(" bytes)"))
        return;
    const size_t open = text.rfind(" (");
    if (open == std::string_view::npos)
        return;
    // In "a (1).jpg (1234 bytes)" the last " (" is at 9, which leaves "1234 bytes)".
    std::string_view size = text.substr(open + 2);
    const std::optional<uint64_t> bytes = number(size);
    if (!bytes || size != " bytes)")
        return;
    ++m_filesDone;
    m_bytesDone += *bytes;
}

double ToolProgress::fraction() const {
    // The sums may pass the announced totals, hence the cap at 1.
    if (m_bytesToDo > 0)
        return std::min(1.0, static_cast<double>(m_bytesDone) / static_cast<double>(m_bytesToDo));
    if (m_filesToDo > 0)
        return std::min(1.0, static_cast<double>(m_filesDone) / static_cast<double>(m_filesToDo));
    // With nothing to do the work counts as finished, but only once a "storing" line has said so.
    return m_started ? 1.0 : 0.0;
}

} // namespace corvane
