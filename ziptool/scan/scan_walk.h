// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/wildcard.h"
#include "ziptool/scan/scan.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ziptool {

// What the walk does with an entry a folder lists, as the system's look at it
// found.
struct Decision {
    enum class Kind {
        Leave,     // nothing to keep, or already said why not
        File,      // a file to put into the archive, with size, mtime and viaLink
        Enter,     // a folder to walk into
        KeepEmpty, // a folder not to walk into, kept as an empty one with mtime
    };
    Kind kind = Kind::Leave;
    uint64_t size = 0;
    int64_t mtime = 0;
    bool viaLink = false;

    static Decision leave() { return {}; }
    static Decision file(uint64_t size, int64_t mtime, bool viaLink = false) {
        return {Kind::File, size, mtime, viaLink};
    }
    static Decision enter() { return {Kind::Enter}; }
    static Decision keepEmpty(int64_t mtime) { return {Kind::KeepEmpty, 0, mtime}; }
};

// The walk of a scan, the same on every system: each folder's entries in name
// order, a folder that holds nothing kept as an empty folder, a file named by
// its path below the source folder or by its bare name. The system's Folders
// make the calls:
//   std::optional<Listed> open(const Place&, relative): the folder's entries
//       (Listed::children, each with a name) and its mtime (Listed::mtime);
//       none when it is not to be walked, having said why or kept it empty;
//   Decision look(const Listed&, const Child&, relative): what an entry is;
//   Place below(const Listed&, const Child&): where a folder to enter is.
class ScanWalk {
public:
    // The list is kept through files makeFile makes once it outgrows memory.
    ScanWalk(const std::string& root, const std::string& pattern, bool recurse, bool paths,
             Spool::MakeFile makeFile = {}, std::string failure = {})
        : m_pattern(pattern), m_recurse(recurse), m_paths(paths) {
        m_scan.root = root;
        m_scan.entries = SourceList(std::move(makeFile), std::move(failure));
    }

    const std::string& root() const { return m_scan.root; }
    const platform::Wildcard& pattern() const { return m_pattern; }
    bool recurse() const { return m_recurse; }

    // The folder at place, `relative` ("" or ending in "/") below the source.
    template <typename Folders>
    void walk(Folders& folders, const typename Folders::Place& place, const std::string& relative) {
        std::optional<typename Folders::Listed> listed = folders.open(place, relative);
        if (!listed)
            return;
        auto& children = listed->children;
        // Name order, so that what the tool says comes in the same order each time.
        std::sort(children.begin(), children.end(),
                  [](const auto& a, const auto& b) { return a.name < b.name; });
        if (children.empty())
            keepEmpty(relative, listed->mtime);
        for (const auto& child : children) {
            const Decision decision = folders.look(*listed, child, relative);
            switch (decision.kind) {
            case Decision::Kind::Leave:
                break;
            case Decision::Kind::File:
                keepFile(relative, child.name, decision);
                break;
            case Decision::Kind::Enter:
                walk(folders, folders.below(*listed, child), relative + child.name + "/");
                break;
            case Decision::Kind::KeepEmpty:
                keepEmpty(relative + child.name + "/", decision.mtime);
                break;
            }
        }
    }

    // A folder the walk does not go into, or that holds nothing: with paths,
    // kept as a folder entry, so that the link that leads there stays visible.
    void keepEmpty(const std::string& relative, int64_t mtime) {
        if (m_paths && !relative.empty())
            keep({.path = relative.c_str(), .mtime = mtime, .folder = true});
    }

    // A file or folder left out, and why.
    void leaveOut(std::string hostPath, std::string reason) {
        m_scan.skipped.push_back({std::move(hostPath), std::move(reason)});
    }

    Scan take() {
        if (platform::Status kept = m_scan.entries.close(); !kept)
            m_scan.failure = kept.error();
        return std::move(m_scan);
    }

private:
    void keepFile(const std::string& relative, const std::string& name, const Decision& file) {
        const std::string path = relative + name;
        keep({.path = path.c_str(),
              .size = file.size,
              .mtime = file.mtime,
              .nameStart = static_cast<uint32_t>(m_paths ? 0 : relative.size()),
              .viaLink = file.viaLink});
    }

    // A failure to keep an entry ends the list, which keeps it for take().
    void keep(const SourceEntry& entry) { static_cast<void>(m_scan.entries.add(entry)); }

    platform::Wildcard m_pattern;
    bool m_recurse;
    bool m_paths;
    Scan m_scan;
};

// Walks the source folder (walk.root()) with this system's Folders; each
// system's, in posix/ and win32/. ownFiles: as scanSource takes them.
void walkFolders(ScanWalk& walk, const std::vector<std::string>& ownFiles);

} // namespace ziptool
