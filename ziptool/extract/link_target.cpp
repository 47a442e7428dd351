// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/extract/link_target.h"

#include <algorithm>
#include <cctype>

namespace ziptool {

// Judges a link's target by its text alone, without looking at the disk, and returns the first
// objection found, worded to follow an entry's name.
std::string linkTargetProblem(std::string_view target, size_t depth) {
    if (target.empty())
        return "is a link to nothing";
    if (std::any_of(target.begin(), target.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
        return "is a link whose target holds a control character";
    if (target[0] == '/' || target[0] == '\\' ||
        (target.size() >= 2 && std::isalpha(static_cast<unsigned char>(target[0])) != 0 &&
         target[1] == ':'))
        return "is a link to an absolute path";
    // Signed, so that a climb past the folder shows as -1 instead of wrapping to a huge number. At
    // depth 1, "../a" goes 1, 0, 1 and passes; "../../a" reaches -1 and is refused at once,
    // whatever parts follow.
    auto level = static_cast<long long>(depth);
    size_t start = 0;
    while (start <= target.size()) {
        size_t end = target.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = target.size();
        const std::string_view part = target.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".")
            continue;
        level += part == ".." ? -1 : 1;
        if (level < 0)
            return "is a link that points outside the folder";
    }
    return {};
}

} // namespace ziptool
