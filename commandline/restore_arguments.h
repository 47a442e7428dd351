// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace commandline {

enum class RestoreAction { List, Find, Files };

// What a restore command asks for:
//   --restore-list [--from <folder>]
//   --restore-find <text> [--from <folder>]
//   --restore <archive> [<path>...] --to <folder> [--replace | --skip] [--from <folder>]
struct RestoreRequest {
    RestoreAction action = RestoreAction::List;
    std::optional<std::string> from; // the folder of backups; the default destination when none
    std::string text;                // the text to find, or the archive to restore from
    std::vector<std::string> paths;  // in the archive; none: all
    std::string to;
    bool replace = false;
    bool skip = false;
};

struct RestoreParsed {
    std::optional<RestoreRequest> request;
    std::string error;
};

// Whether the arguments are a restore command. "--restore" alone is not: it
// opens the restore window.
bool isRestoreCommand(const std::vector<std::string>& arguments);

RestoreParsed parseRestore(const std::vector<std::string>& arguments);

} // namespace commandline
