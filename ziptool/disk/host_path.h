// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <string>

namespace ziptool {

// Host paths as each system spells them: '/' alone separates on POSIX, where
// '\' is a character of names; Windows takes either, and a drive's root keeps
// its separator ("C:\").

struct HostPathParts {
    std::string folder; // "." for a bare name
    std::string name;
};
HostPathParts splitHostPath(const std::string& path);
// A name (or a '/'-separated path below folder) joined to a folder.
std::string joinHostPath(const std::string& folder, const std::string& below);

// The file a link names, however many links lead there; the path itself when it
// is no link.
std::string followLinks(const std::string& path);

bool isFolder(const std::string& hostPath);

} // namespace ziptool
