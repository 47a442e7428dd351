// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "restore/listed_entry.h"

#include <map>
#include <string>
#include <vector>

namespace corvane {

// One row of an archive's tree: a folder or a file under the folders it is in.
struct TreeRow {
    std::string path;  // as the archive names it, a folder's without its "/"
    std::string shown; // indented by its depth; a folder's name ends in "\"
    bool folder = false;
};

// An archive's folders and files as a tree: each folder once, whether the
// archive holds it as an entry or only files below it, and right after it
// what it holds, folders and files in name order.
class ContentsTree {
public:
    void add(const ListedEntry& entry);
    std::vector<TreeRow> rows() const;

private:
    void addFolders(const std::string& path);

    // By the path with "/" sorting first, so a folder's contents follow it;
    // true for folders.
    struct TreeOrder {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    std::map<std::string, bool, TreeOrder> m_paths;
};

} // namespace corvane
