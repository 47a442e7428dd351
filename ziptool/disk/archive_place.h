// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"
#include "ziptool/disk/native_file.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ziptool {

// What putting the new archive in place came to.
struct Committed {
    platform::Status status = platform::success(); // a failure: the old archive is as it was
    std::vector<std::string> warnings; // the new archive is in place; what the user should know
};

// The new archive while it is written. Where the system allows, it has no name
// until it is complete (Linux's O_TMPFILE), or is deleted by the system when its
// handle closes (Windows): however the run ends, a kill included, nothing of it
// stays. Elsewhere it has a hidden name of the tool's own, removed when this goes.
class TemporaryArchive {
public:
    TemporaryArchive() = default;
    TemporaryArchive(NativeFile file, std::string name)
        : m_file(std::move(file)), m_name(std::move(name)) {}
    TemporaryArchive(TemporaryArchive&& other) noexcept
        : m_file(std::move(other.m_file)), m_name(std::exchange(other.m_name, {})) {}
    TemporaryArchive& operator=(TemporaryArchive&& other) noexcept {
        discard();
        m_file = std::move(other.m_file);
        m_name = std::exchange(other.m_name, {});
        return *this;
    }
    TemporaryArchive(const TemporaryArchive&) = delete;
    TemporaryArchive& operator=(const TemporaryArchive&) = delete;
    ~TemporaryArchive() { discard(); }

    const NativeFile& file() const { return m_file; }
    bool valid() const { return m_file.valid(); }
    // Its host path; empty while it has none.
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    // It took the archive's place: neither its file nor its name is a leftover.
    void keep() {
        m_file.reset();
        m_name.clear();
    }
    // Closes it and removes the name it was given, while that still names it.
    void discard();

private:
    NativeFile m_file;
    std::string m_name;
};

// Where an archive is written before it takes the place of the old one. Messages
// name the archive as the caller did.
class ArchivePlace {
public:
    // target: the host path of the zip file; a link is followed to the file it
    // names, so that the link stays. shownName: the archive as messages name it.
    ArchivePlace(const std::string& target, std::string shownName);

    const std::string& target() const { return m_target; }
    const std::string& shownName() const { return m_shownName; }
    const std::string& folder() const { return m_folder; }
    // Windows: the file whose lock two runs on one archive take turns with.
    const std::string& lockFile() const { return m_lockFile; }
    // The tool's own files that a scan must not take in: the archive, and on
    // Windows its lock file.
    std::vector<std::string> ownFiles() const;

    // Removes what dead runs left behind in the archive's folder, whichever
    // archive they were for: only files of the tool's own making (by name, owner
    // and content) that no running process holds. Where the temporary archive
    // has no name until it is complete, there are none but those of older
    // versions of the tool.
    void removeLeftovers() const;
    // Makes the temporary archive beside the target, readable by its owner alone
    // while it is written; never through a link, and never an existing file.
    platform::Result<TemporaryArchive> createTemporary() const;
    // Gives the finished temporary file the old archive's mode and owner (on
    // Windows its attributes), or what a new file has; flushes it, puts it in
    // the target's place and flushes the folder. `creating`: no archive stood at
    // the target when the run took its claim, so none may be replaced now.
    Committed commit(TemporaryArchive temporary, bool creating) const;

    // Whether a name in the folder has the shape the tool gives its temporary
    // files: "." <anything> ".corvane-tmp-" <digits>.
    static bool temporaryName(const std::string& name);

private:
    std::string m_target;
    std::string m_shownName;
    std::string m_folder;
    std::string m_stem;
    std::string m_lockFile;
    // The access the process gives a file it makes, read as the archive is
    // named: a mode where files have one, 0 where their folder decides.
    uint32_t m_newFileAccess;

    // A free name for the temporary file: attempt 0, 1, ... give different ones.
    std::string temporaryPath(unsigned attempt) const;

    // What each system says of the running process.
    static uint32_t newFileAccess();
    static uint64_t processId();
};

} // namespace ziptool
