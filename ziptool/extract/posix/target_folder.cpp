// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/extract/target_folder.h"

#include "ziptool/disk/system_error.h"
#include "ziptool/extract/restored_name.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace ziptool {

namespace {

// Restores entries through open folder descriptors: calls below the root name a file relative to
// the held fd, so renaming or swapping a folder on the path meanwhile cannot redirect a write. A
// file starts under a temporary name or with none, gets its time and mode while open, and is put
// in place by rename or nameFile. The flock that createFile and nameFile take is the one
// removeLeftovers tries without waiting, which is how a sweep tells a live run's file from a dead
// one's. m_path serves the messages.
int fdOf(const NativeFile& file) {
    return static_cast<int>(file.get());
}

// O_NOFOLLOW guards the last part of a path alone, so a name opened with these flags must be a
// single level: in "a/b", a link at "a" would still be followed.
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

// Whether `name` in the folder still is the file open as fd, and not a link
// or another file put there since.
bool stillNames(int folder, const std::string& name, int fd) {
    struct stat named {};
    struct stat open {};
    // Device and inode together identify a file, and the inode number cannot be reused while fd
    // keeps the file open, so equal pairs mean the same file.
    return ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(fd, &open) == 0 && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

// Held by a run while it is open; a file system without locks has no sweeps
// to fear either, as no other run can tell a dead run's file there.
bool hold(int fd) {
    // Without LOCK_NB this waits for a sweep that has the file locked. The sweep may have unlinked
    // it by the time the lock is granted, so createFile checks the name afterwards.
    return ::flock(fd, LOCK_EX) == 0 || errno == ENOLCK;
}

std::string procPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

timespec timeOf(EntryTime time) {
    return {static_cast<time_t>(time.seconds), static_cast<long>(time.nanoseconds)};
}

} // namespace

platform::Result<TargetFolder> TargetFolder::open(const std::string& hostPath) {
    // EEXIST is no failure yet: it also comes for a plain file at the path, which O_DIRECTORY then
    // refuses in the open below.
    if (::mkdir(hostPath.c_str(), 0777) != 0 && errno != EEXIST)
        return systemFailure("Cannot make the folder " + hostPath, errno);
    // The folder the user named may be reached through links of theirs; below
    // it, none is followed.
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return systemFailure("Cannot open the folder " + hostPath, errno);
    return TargetFolder(NativeFile(fd), hostPath);
}

platform::Result<TargetFolder> TargetFolder::folder(const std::string& name, Make make) const {
    const std::string path = m_path + "/" + name;
    // Whatever already stands at the name passes here; the openat below decides whether it is a
    // real folder.
    if (make == Make::Yes && ::mkdirat(fdOf(m_handle), name.c_str(), 0777) != 0 && errno != EEXIST)
        return systemFailure("Cannot make the folder " + path, errno);
    const int fd = ::openat(fdOf(m_handle), name.c_str(), folderFlags);
    if (fd < 0) {
        const int code = errno;
        // A link at the name gives ELOOP or ENOTDIR depending on the system, and a plain file
        // gives ENOTDIR, so the two share one message.
        if (code == ELOOP || code == ENOTDIR)
            return platform::Error{path + " is a link or no folder"};
        return systemFailure("Cannot open the folder " + path, code);
    }
    return TargetFolder(NativeFile(fd), path);
}

platform::Result<TargetFolder> TargetFolder::again() const {
    // Opening "." from the held descriptor reaches the same folder even if it has been renamed
    // since, where opening m_path again might not.
    const int fd = ::openat(fdOf(m_handle), ".", folderFlags);
    if (fd < 0)
        return systemFailure("Cannot open the folder " + m_path, errno);
    return TargetFolder(NativeFile(fd), m_path);
}

TargetFolder::Existing TargetFolder::look(const std::string& name) const {
    struct stat info {};
    // Any failed lookup reads as None, not just a missing name. That is no promise the name is
    // free: createFile, nameFile and rename with Replace::No make their own check as they act.
    if (::fstatat(fdOf(m_handle), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return {};
    Existing existing;
    // A symbolic link counts as Other, since the lookup does not follow it, whatever it points to.
    existing.kind = S_ISREG(info.st_mode)   ? Existing::Kind::File
                    : S_ISDIR(info.st_mode) ? Existing::Kind::Folder
                                            : Existing::Kind::Other;
    existing.size = static_cast<uint64_t>(info.st_size);
    existing.mtime = static_cast<int64_t>(info.st_mtime);
    return existing;
}

platform::Result<NativeFile> TargetFolder::createFile(const std::string& name) const {
    // O_EXCL refuses the name even when a dangling link stands there. Mode 0600 keeps a
    // half-written file private until setFileMode widens it.
    const int fd = ::openat(fdOf(m_handle), name.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return systemFailure("Cannot make " + m_path + "/" + name, errno);
    NativeFile file(fd);
    if (!hold(fd))
        return systemFailure("Cannot make " + m_path + "/" + name, errno);
    // The file has its name before it has its lock, and a sweep can take it in between. Once
    // locked and still named, it is skipped by later sweeps.
    if (!stillNames(fdOf(m_handle), name, fd))
        return platform::Error{"Cannot make " + m_path + "/" + name + ": another run took it"};
    return file;
}

NativeFile TargetFolder::createNameless() const {
    // O_EXCL is left out on purpose: together with O_TMPFILE it would forbid linking the file to a
    // name later.
    const int fd = ::openat(fdOf(m_handle), ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0600);
    if (fd < 0)
        return NativeFile();
    NativeFile file(fd);
    // Named later through /proc, as linkat's AT_EMPTY_PATH needs a capability.
    static const bool procThere = ::access("/proc/self/fd", F_OK) == 0;
    if (!procThere)
        return NativeFile();
    return file;
}

platform::Result<bool> TargetFolder::nameFile(const NativeFile& file, const std::string& to) const {
    // Under one of the tool's hidden names it is held, as createFile holds its
    // own, so that no other run's sweep takes it.
    if (isTemporaryName(to) && !hold(fdOf(file)))
        return systemFailure("Cannot put " + m_path + "/" + to + " in place", errno);
    // The /proc entry is itself a link to the open file. AT_SYMLINK_FOLLOW makes linkat name that
    // file rather than the /proc link. A temporary name is locked before this step, so it is never
    // visible unlocked.
    if (::linkat(AT_FDCWD, procPath(fdOf(file)).c_str(), fdOf(m_handle), to.c_str(),
                 AT_SYMLINK_FOLLOW) != 0) {
        if (errno == EEXIST)
            return false;
        return systemFailure("Cannot put " + m_path + "/" + to + " in place", errno);
    }
    return true;
}

NativeFile TargetFolder::openFile(const std::string& name) const {
    return NativeFile(::openat(fdOf(m_handle), name.c_str(),
                               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

platform::Result<bool> TargetFolder::rename(const std::string& from, const std::string& to,
                                            Replace replace) const {
    const int folder = fdOf(m_handle);
    if (replace == Replace::Yes) {
        if (::renameat(folder, from.c_str(), folder, to.c_str()) != 0)
            return systemFailure("Cannot put " + m_path + "/" + to + " in place", errno);
        return true;
    }
    // A second name that fails where one stands, then the first one dropped:
    // renameat2's RENAME_NOREPLACE is missing on some file systems.
    if (::linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0) {
        if (errno == EEXIST)
            return false;
        return systemFailure("Cannot put " + m_path + "/" + to + " in place", errno);
    }
    ::unlinkat(folder, from.c_str(), 0);
    return true;
}

void TargetFolder::remove(const std::string& name) const {
    ::unlinkat(fdOf(m_handle), name.c_str(), 0);
}

void TargetFolder::removeLeftovers() const {
    // A fresh open gives the listing its own read position; a duplicate of m_handle would share
    // one with it.
    const int listed = ::openat(fdOf(m_handle), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0)
        return;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(listed), &::closedir);
    // fdopendir takes over the descriptor only when it succeeds, so on failure it is closed by
    // hand.
    if (!dir) {
        ::close(listed);
        return;
    }
    const int folder = fdOf(m_handle);
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (!isTemporaryName(name))
            continue;
        const NativeFile held(::openat(folder, name.c_str(),
                                       O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat info {};
        // The order matters: the name is compared after the lock is won, because a run may have
        // renamed its finished file and let go of it between the openat and the flock. Being
        // locked out means a live run, and the file is left alone.
        if (held.valid() && ::fstat(fdOf(held), &info) == 0 && S_ISREG(info.st_mode) &&
            info.st_uid == ::geteuid() && ::flock(fdOf(held), LOCK_EX | LOCK_NB) == 0 &&
            stillNames(folder, name, fdOf(held)))
            ::unlinkat(folder, name.c_str(), 0);
    }
}

platform::Status TargetFolder::makeLink(const std::string& name, const std::string& target) const {
    if (::symlinkat(target.c_str(), fdOf(m_handle), name.c_str()) != 0)
        return systemFailure("Cannot make the link " + m_path + "/" + name, errno);
    return platform::success();
}

bool TargetFolder::setFolderTime(const std::string& name, EntryTime time) const {
    // The first time is the access time, the second the modification time. Making entries in a
    // folder moves its modification time, so this has to come after its contents are written.
    const timespec times[2] = {timeOf(time), timeOf(time)};
    return ::utimensat(fdOf(m_handle), name.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

std::optional<uint64_t> TargetFolder::freeBytes() const {
    struct statvfs info {};
    if (::fstatvfs(fdOf(m_handle), &info) != 0)
        return std::nullopt;
    const uint64_t blocks = info.f_bavail;
    const uint64_t size = info.f_frsize;
    // Capped rather than wrapped: a product beyond 64 bits gives UINT64_MAX. 1000 blocks of 4096
    // give 4096000, and a block size of 0 skips the division and gives 0.
    return size != 0 && blocks > UINT64_MAX / size ? UINT64_MAX : blocks * size;
}

void TargetFolder::setFolderMode(const std::string& name, std::optional<uint32_t> mode) const {
    if (!mode)
        return;
    // Changed through a descriptor opened without following links, so a link at the name is left
    // alone. A mode of 04755 becomes 0755.
    const NativeFile folder(::openat(fdOf(m_handle), name.c_str(), folderFlags));
    if (folder.valid())
        ::fchmod(fdOf(folder), static_cast<mode_t>(*mode & 0777));
}

void TargetFolder::setAttributes(const std::string& /*name*/, uint8_t /*dosAttributes*/) const {}

SystemCode TargetFolder::syncAll() const {
    return ::syncfs(fdOf(m_handle)) == 0 ? 0 : errno;
}

bool setFileTime(const NativeFile& file, EntryTime time) {
    const timespec times[2] = {timeOf(time), timeOf(time)};
    return ::futimens(fdOf(file), times) == 0;
}

bool setFileMode(const NativeFile& file, std::optional<uint32_t> mode) {
    // The umask can be read only by setting it, so it is set and put back once, and the value is
    // kept for the whole process. With a umask of 022, a file without a mode gets 0666 & ~022 =
    // 0644.
    static const mode_t umask = [] {
        const mode_t value = ::umask(022);
        ::umask(value);
        return value;
    }();
    const mode_t bits = mode ? static_cast<mode_t>(*mode & 0777) : (0666 & ~umask);
    return ::fchmod(fdOf(file), bits) == 0;
}

bool renamedWhileOpen() {
    return true; // and held locked until then, so that no other run's sweep takes it
}

bool flushFile(const NativeFile& /*file*/) {
    return true; // syncAll flushes the whole file system once
}

} // namespace ziptool
