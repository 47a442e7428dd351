// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"
#include "ziptool/native_file.h"

#include <cstdint>
#include <string>

namespace ziptool {

// What putting the new archive in place came to.
struct Committed {
    platform::Status status = platform::success(); // a failure: the old archive is as it was
    std::string warning; // the new archive is in place, but not all of it is certain
};

// Where an archive is written before it takes the place of the old one: hidden
// names beside it that are clearly this tool's own, short enough to fit beside
// any name that fits. Messages name the archive as the caller did.
class ArchiveFile {
public:
    // target: the host path of the zip file; a link is followed to the file it
    // names, so that the link stays. shownName: the archive as messages name it.
    ArchiveFile(const std::string& target, std::string shownName);

    const std::string& target() const { return m_target; }
    const std::string& shownName() const { return m_shownName; }
    const std::string& lockFile() const { return m_lockFile; }

    // Removes what earlier runs left behind: temporary files of this archive
    // that no running process holds.
    void removeLeftovers() const;
    // Opens the temporary file for writing, readable by its owner alone while
    // it is written, and holds it so that no other run takes it for a leftover.
    platform::Result<NativeFile> createTemporary() const;
    // Gives the finished temporary file (open as `file`, which this closes) the
    // old archive's mode and owner (on Windows its attributes), or what a new
    // file has; flushes it, renames it over the target and flushes the folder.
    Committed commit(NativeFile file) const;
    void discard() const;

private:
    std::string m_target;
    std::string m_shownName;
    std::string m_folder;
    std::string m_leftoverPrefix; // ".<stem>.corvane-tmp-"
    std::string m_temporary;
    std::string m_lockFile;
    uint32_t m_newFileMode; // POSIX: the mode of a file made now

    // What each system says of the running process.
    static uint32_t newFileMode();
    static uint64_t processId();
};

} // namespace ziptool
