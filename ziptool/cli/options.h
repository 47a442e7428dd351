// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ziptool {

// What the command line asks for:
//   [-u] [-p] [-r] [--progress] [--no-wait] <zip file> <source>
//   -l <zip file> [--find <text> | --mark]
//   -T <zip file>
//   -x <zip file> -d <folder> [--replace | --skip | --conflicts] [--progress]
//      [--exact] [--except <name>]... [<name>...]
// Switches may be combined (-upr) and given in any order.
struct Options {
    bool list = false;      // -l: list the entries, a line each
    bool extract = false;   // -x: restore entries below the folder of -d
    bool test = false;      // -T: test every entry's data and records
    bool replace = false;   // --replace: a restored file takes the place of a different one
    bool skip = false;      // --skip: a different file there stays, the entry is not restored
    bool conflicts = false; // --conflicts: with -x, name the files a different one meets
    bool exact = false;     // --exact: with -x, the names are exact entry names
    std::vector<std::string> except; // --except: with -x, entries of these exact names left out
    std::string folder;              // -d: where entries are restored, a Windows path
    std::optional<std::string> find; // --find: with -l, only the names holding it, case aside
    bool mark = false;               // --mark: with -l, the fields of the tool's mark instead
    std::vector<std::string> names;  // the entries to restore; none: all
    bool update = false;             // -u: add what is missing, replace what changed, keep the rest
    bool paths = false;              // -p: store each entry's path below the source folder
    bool recurse = false;            // -r: take the files of every subfolder
    bool progress = false;           // --progress: name each file as it is stored
    bool noWait = false;             // --no-wait: fail at once while another run writes the archive
    bool help = false;               // --help
    std::string zipFile;             // a Windows path
    std::string source;              // a folder and a pattern, or a folder ending in "\"
};

// The options, or the reason the command line is not understood.
struct Parsed {
    std::optional<Options> options;
    std::string error;
};

Parsed parseOptions(const std::vector<std::string>& arguments);

std::string usageText();

} // namespace ziptool
