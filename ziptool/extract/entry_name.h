// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ziptool {

// Whether an entry's name may be restored below the folder the user chose: an
// archive is anyone's, and its names are read as hostile. Windows forbids more
// in a name than POSIX does; both sets are checked on every system by the
// tests, the running system's by the tool.
enum class NameRules { Posix, Windows };

// The folders and file name an entry stands for, one level each, never empty,
// "." or ".."; or why the name is refused.
struct NamePath {
    std::vector<std::string> parts;
    bool folder = false; // the name ended in a separator
};
std::variant<NamePath, std::string> checkEntryName(std::string_view name, NameRules rules);

// The rules of the system the tool runs on.
NameRules hostNameRules();

} // namespace ziptool
