// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"

#include <string>

namespace ziptool {

// Where an archive is written before it takes the place of the old one: a hidden
// name beside it that is clearly this tool's own.
class ArchiveFile {
public:
    // target: the host path of the zip file; a link is followed to the file it
    // names, so that the link stays.
    explicit ArchiveFile(const std::string& target);

    const std::string& target() const { return m_target; }
    const std::string& temporary() const { return m_temporary; }

    // Removes what earlier runs left behind (only names of this tool's pattern).
    void removeLeftovers() const;
    // Flushes the finished temporary file, renames it over the target and
    // flushes the folder.
    platform::Status commit() const;
    void discard() const;

private:
    std::string m_target;
    std::string m_folder;
    std::string m_prefix; // ".<name>.corvane-tmp-"
    std::string m_temporary;
};

} // namespace ziptool
