// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"
#include "ziptool/disk/native_file.h"
#include "ziptool/disk/system_error.h"
#include "ziptool/extract/archive_entry.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ziptool {

// A folder that entries are restored into, opened one level at a time from
// the folder the user chose and never through a link: a link or junction put
// where a folder was expected ends the way there, so nothing is written
// outside. Files are only ever made new (never opened over what stands at a
// name, never through a link), and only what the tool made is removed.
class TargetFolder {
public:
    // The folder at hostPath, made if missing (its parent must exist).
    static platform::Result<TargetFolder> open(const std::string& hostPath);

    // The folder `name` inside this one, made when missing and asked for.
    enum class Make { No, Yes };
    platform::Result<TargetFolder> folder(const std::string& name, Make make) const;

    // This folder once more, for a walk down from it.
    platform::Result<TargetFolder> again() const;

    // What stands at a name, never looking through a link.
    struct Existing {
        enum class Kind { None, File, Folder, Other } kind = Kind::None;
        uint64_t size = 0;
        int64_t mtime = 0;
    };
    Existing look(const std::string& name) const;

    // A new file, readable and writable by its owner alone until it is put in
    // place, and held as removeLeftovers tells; fails when anything stands at
    // the name, or when another run's sweep took it before it was held.
    platform::Result<NativeFile> createFile(const std::string& name) const;
    // A new file with no name, where the system makes such files (Linux's
    // O_TMPFILE): what a killed run was writing vanishes with it. Invalid
    // where there are none.
    NativeFile createNameless() const;
    // Gives a nameless file the name `to`; false (and no change) when
    // something stands there already.
    platform::Result<bool> nameFile(const NativeFile& file, const std::string& to) const;
    // A file that stands at the name, for reading, never through a link or
    // blocking on a FIFO or device.
    NativeFile openFile(const std::string& name) const;

    // Gives the file at `from` the name `to`; with Replace::No, false (and no
    // change) when something stands at `to` already.
    enum class Replace { No, Yes };
    platform::Result<bool> rename(const std::string& from, const std::string& to,
                                  Replace replace) const;
    // Removes a file the tool made here.
    void remove(const std::string& name) const;
    // Removes what killed runs were writing here: files of the tool's
    // temporary names alone, each a plain file (no link) of this user's that
    // no running extraction holds (each holds its own locked, or on Windows
    // shared with no one, while it is open).
    void removeLeftovers() const;
    // A symbolic link to `target`, which the caller has checked stays inside.
    platform::Status makeLink(const std::string& name, const std::string& target) const;
    // The modification time of the folder `name` inside this one.
    bool setFolderTime(const std::string& name, EntryTime time) const;
    // The permission bits of the folder `name` inside this one, setuid,
    // setgid and sticky dropped (POSIX; nothing without a mode).
    void setFolderMode(const std::string& name, std::optional<uint32_t> mode) const;
    // The read-only and hidden attributes among MS-DOS's of the file `name`
    // (Windows; nothing elsewhere, where a mode says it).
    void setAttributes(const std::string& name, uint8_t dosAttributes) const;
    // The bytes this user may still write on the folder's disk; none when
    // the system cannot tell.
    std::optional<uint64_t> freeBytes() const;
    // Makes what was written below this folder durable: 0, or the system's
    // reason it could not.
    SystemCode syncAll() const;

    const std::string& path() const { return m_path; }

private:
    TargetFolder(NativeFile handle, std::string path)
        : m_handle(std::move(handle)), m_path(std::move(path)) {}
    // Windows: the folder at a path, opened as the root and `again` open it.
    static platform::Result<TargetFolder> openRoot(const std::string& hostPath);

    NativeFile m_handle;
    std::string m_path; // for messages, and the Windows calls that take paths
};

// A restored file's metadata, set while its temporary file is open: its time,
// its permission bits (setuid, setgid and sticky dropped; POSIX only).
bool setFileTime(const NativeFile& file, EntryTime time);
// Without the entry's own bits, those a new file gets by the user's umask.
bool setFileMode(const NativeFile& file, std::optional<uint32_t> mode);
// Whether a file this process holds open may be renamed: not on Windows, where
// the tool's own are shared with no one.
bool renamedWhileOpen();
// Where no flush of the whole file system exists, each file on its own.
bool flushFile(const NativeFile& file);

} // namespace ziptool
