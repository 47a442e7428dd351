// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "zipprotocol/progress_lines.h"

#include <charconv>

namespace ziptool {

namespace {

// Builds the two progress lines and reads them back, both directions from the same literal pieces,
// so that a change to one piece reaches writer and reader alike. The readers eat a line from the
// front: skip and number each drop what they matched from the caller's view. Their calls must
// therefore follow the order of the text.
constexpr std::string_view storing = "storing ";
constexpr std::string_view filesThen = " files, ";
constexpr std::string_view bytesEnd = " bytes";
constexpr std::string_view stored = "stored: ";
constexpr std::string_view sizeOpen = " (";
constexpr std::string_view sizeEnd = " bytes)";

// The number at the start of text, and the text after it.
std::optional<uint64_t> number(std::string_view& text) {
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A sign, a blank or a value above 64 bits ends here, with text left as it was.
    if (error != std::errc() || end == text.data())
        return std::nullopt;
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    return value;
}

bool skip(std::string_view& text, std::string_view expected) {
    if (text.substr(0, expected.size()) != expected)
        return false;
    text.remove_prefix(expected.size());
    return true;
}

} // namespace

std::string storingLine(Storing work) {
    return std::string(storing) + std::to_string(work.files) + std::string(filesThen) +
           std::to_string(work.bytes) + std::string(bytesEnd);
}

std::string storedLine(std::string_view name, uint64_t bytes) {
    return std::string(stored) + std::string(name) + std::string(sizeOpen) + std::to_string(bytes) +
           std::string(sizeEnd);
}

std::optional<Storing> readStoringLine(std::string_view line) {
    if (!skip(line, storing))
        return std::nullopt;
    const std::optional<uint64_t> files = number(line);
    if (!files || !skip(line, filesThen))
        return std::nullopt;
    const std::optional<uint64_t> bytes = number(line);
    // Comparing all that is left, not just its start, refuses a line with anything after " bytes".
    if (!bytes || line != bytesEnd)
        return std::nullopt;
    return Storing{*files, *bytes};
}

std::optional<uint64_t> readStoredLine(std::string_view line) {
    if (!skip(line, stored) || !line.ends_with(sizeEnd))
        return std::nullopt;
    // The last " (" is the one before the size: "stored: a (1).jpg (1234 bytes)" leaves "1234
    // bytes)", whatever brackets the name holds.
    const size_t open = line.rfind(sizeOpen);
    if (open == std::string_view::npos)
        return std::nullopt;
    std::string_view size = line.substr(open + sizeOpen.size());
    const std::optional<uint64_t> bytes = number(size);
    if (!bytes || size != sizeEnd)
        return std::nullopt;
    return bytes;
}

} // namespace ziptool
