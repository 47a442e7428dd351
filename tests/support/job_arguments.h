// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// John's August 2011 backup as the tests hand it to the zip tool: his archive
// in C:\Zips, and his Documents as the window's job and as a user name them.
// A test that needs another archive or source passes it to the set it starts
// from, so what it changes is all it spells out.
inline const std::string johnsArchive = R"(C:\Zips\John-201108.zip)";
// The same archive in a destination a user chose, a blank in its path.
inline const std::string johnsBackupArchive = R"(E:\Backup Zips\John-201108.zip)";
inline const std::string johnsFiles = R"(C:\Users\John\Documents\*.*)";
inline const std::string johnsFolder = R"(C:\Users\John\Documents\)";

// What the window's zip job passes the tool: each switch alone, and every file
// of the source.
inline std::vector<std::string> windowJob(const std::string& archive = johnsArchive,
                                          const std::string& source = johnsFiles) {
    return {"-u", "-p", "-r", archive, source};
}

// The same job as a user types it: the switches in one word, and the source a
// folder taken whole by its trailing backslash.
inline std::vector<std::string> typedJob(const std::string& archive = johnsArchive,
                                         const std::string& source = johnsFolder) {
    return {"-upr", archive, source};
}

// A set with an option such as --progress added before its archive, where the
// tool's usage line puts it.
inline std::vector<std::string> withOption(std::vector<std::string> set,
                                           const std::string& option) {
    set.insert(set.end() - 2, option);
    return set;
}

} // namespace testing_support
