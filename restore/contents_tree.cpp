// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "restore/contents_tree.h"

#include <algorithm>

namespace corvane {

namespace {

// Gathers the paths of an archive's entries and turns them into indented rows. One sorted map
// holds the whole tree: add puts in each path and the folders above it, and rows walks the map
// once from front to back. That walk needs no nesting of its own, because the map's order already
// puts a folder before its contents.
constexpr const char* indent = "    ";

// The byte a character sorts as: "/" before every other, so that "a/b"
// comes before "a.txt" and right after "a".
unsigned char treeByte(char c) {
    return c == '/' ? 0 : static_cast<unsigned char>(c);
}

} // namespace

bool ContentsTree::TreeOrder::operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return treeByte(x) < treeByte(y); });
}

void ContentsTree::addFolders(const std::string& path) {
    for (size_t slash = path.find('/'); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        // "a/b/c.txt" adds "a" and "a/b". A slash at the very start is passed over, as the folder
        // before it would have no name.
        if (slash > 0)
            m_paths.emplace(path.substr(0, slash), true);
    }
}

void ContentsTree::add(const ListedEntry& entry) {
    std::string path = entry.name;
    const bool folder = entry.kind == EntryKind::Folder || path.ends_with('/');
    while (path.ends_with('/'))
        path.pop_back();
    if (path.empty())
        return;
    addFolders(path);
    // A new path starts as false, and one already known as a folder stays a folder whatever this
    // entry says.
    m_paths[path] = m_paths[path] || folder;
}

std::vector<TreeRow> ContentsTree::rows() const {
    std::vector<TreeRow> rows;
    rows.reserve(m_paths.size());
    for (const auto& [path, folder] : m_paths) {
        // "a/b/c.txt" has two slashes, so "c.txt" is shown after two indents.
        const size_t depth = static_cast<size_t>(std::count(path.begin(), path.end(), '/'));
        const size_t slash = path.rfind('/');
        std::string shown;
        for (size_t i = 0; i < depth; ++i)
            shown += indent;
        shown += slash == std::string::npos ? path : path.substr(slash + 1);
        if (folder)
            shown += '\\';
        rows.push_back({path, std::move(shown), folder});
    }
    return rows;
}

} // namespace corvane
