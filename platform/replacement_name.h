// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The names a run tries, in turn, for the new copy of a small file it replaces
// (the settings file, the history): of this run's own, beside the file. A name
// already taken (by a file, a link someone planted, or a run that died) is
// passed over, never opened or removed.
constexpr int kReplacementNamesTried = 64;

inline std::string replacementName(const std::string& hostPath, unsigned long processId,
                                   int attempt) {
    return hostPath + ".corvane-new-" + std::to_string(processId) + "-" + std::to_string(attempt);
}

// Takes a decimal number, as std::to_string writes one, off the front of text.
inline bool takeNumber(std::string_view& text, unsigned long& value) {
    size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    if (digits == 0 || (digits > 1 && text[0] == '0'))
        return false;
    if (std::from_chars(text.data(), text.data() + digits, value).ec != std::errc())
        return false;
    text.remove_prefix(digits);
    return true;
}

// The run whose new copy of fileName a folder's entry `name` is, when it is one
// exactly as replacementName makes them: that run's process id.
inline std::optional<unsigned long> replacementOwner(std::string_view name,
                                                     std::string_view fileName) {
    const std::string prefix = std::string(fileName) + ".corvane-new-";
    if (!name.starts_with(prefix))
        return std::nullopt;
    name.remove_prefix(prefix.size());
    unsigned long processId = 0;
    unsigned long attempt = 0;
    if (!takeNumber(name, processId) || processId == 0 || !name.starts_with('-'))
        return std::nullopt;
    name.remove_prefix(1);
    if (!takeNumber(name, attempt) || !name.empty() ||
        attempt >= static_cast<unsigned long>(kReplacementNamesTried))
        return std::nullopt;
    return processId;
}

} // namespace platform
