// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/state_file.h"

#include "platform/posix/host_files.h"
#include "platform/replacement_name.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Finds or makes the user's state folder, reads and replaces files by host path, clears
// temporaries left by ended runs and locks a folder between runs. Folders are made with mode 0700
// and files with 0600, which keeps other users out. An existing name counts as made, and mkdir
// adds one level at a time, so stateFolder works from the top down. Reading, replacing and
// clearing take no lock themselves: a caller that needs several steps undisturbed must keep the
// result of holdStateFolder alive throughout.
Status madeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST)
        return success();
    return systemError("Cannot make " + path, errno);
}

} // namespace

Result<std::string> stateFolder() {
    std::string base;
    // Both variables count only when absolute; a relative XDG_STATE_HOME falls through to HOME.
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg != nullptr && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
        base = std::string(home) + "/.local";
        if (Status made = madeFolder(base); !made)
            return made.error();
        base += "/state";
    } else {
        return Error{"Neither XDG_STATE_HOME nor HOME is set: no place for Corvane's history"};
    }
    if (Status made = madeFolder(base); !made)
        return made.error();
    const std::string folder = base + "/corvane";
    if (Status made = madeFolder(folder); !made)
        return made.error();
    return folder;
}

std::string stateFolderDescription() {
    return "$XDG_STATE_HOME/corvane, or ~/.local/state/corvane";
}

// A missing file reads as empty. A longer one gives its last `limit` bytes, so the result may
// start in the middle of a line or character.
Result<std::string> readStateFile(const std::string& hostPath, size_t limit) {
    // O_NONBLOCK keeps the open from waiting on a pipe without a writer, and O_NOFOLLOW refuses a
    // link as the last component. The type is then checked on the descriptor, hence on the very
    // file that is read.
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::string();
        return systemError("Cannot open " + hostPath, errno);
    }
    std::string content;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Error{hostPath + " is no file"};
    }
    const auto size = static_cast<uint64_t>(info.st_size);
    // With 1000 bytes and a limit of 300, reading starts at offset 700.
    const uint64_t skipped = size > limit ? size - limit : 0;
    content.resize(static_cast<size_t>(size - skipped));
    size_t got = 0;
    while (got < content.size()) {
        const ssize_t read = ::pread(fd, content.data() + got, content.size() - got,
                                     static_cast<off_t>(skipped + got));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            break;
        got += static_cast<size_t>(read);
    }
    ::close(fd);
    // The file may have shrunk since fstat; the unread rest of the buffer is cut off.
    content.resize(got);
    return content;
}

Status replaceStateFile(const std::string& hostPath, const std::string& content) {
    return posix::replaceHostFile(hostPath, content, 0600, hostPath);
}

namespace {

bool runIsGone(unsigned long processId) {
    const auto id = static_cast<pid_t>(processId);
    // The cast back rejects numbers too large for pid_t, and id > 0 keeps kill from addressing a
    // process group. Signal 0 only probes: ESRCH alone means gone, while EPERM means a process of
    // another user is running.
    return static_cast<unsigned long>(id) == processId && id > 0 && ::kill(id, 0) != 0 &&
           errno == ESRCH;
}

} // namespace

void removeLeftReplacements(const std::string& hostPath) {
    const size_t separator = hostPath.find_last_of('/');
    const std::string folder =
        separator == std::string::npos ? std::string(".") : hostPath.substr(0, separator);
    const std::string fileName =
        separator == std::string::npos ? hostPath : hostPath.substr(separator + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    // The listing takes a descriptor of its own; fd names the entries.
    const int listed = ::dup(fd);
    // On success the stream owns `listed` and closedir closes it; on failure it must be closed
    // here.
    DIR* entries = listed < 0 ? nullptr : ::fdopendir(listed);
    if (entries == nullptr) {
        if (listed >= 0)
            ::close(listed);
        ::close(fd);
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        // Names that belong to another file, or to a run still alive, this one included, are left
        // alone. A reused process id merely postpones the removal.
        const std::optional<unsigned long> owner = replacementOwner(entry->d_name, fileName);
        if (!owner || !runIsGone(*owner))
            continue;
        struct stat info {};
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
            continue;
        (void)::unlinkat(fd, entry->d_name, 0);
    }
    ::closedir(entries);
    ::close(fd);
}

// Waits until any other holder lets go, and returns null if the folder cannot be opened or locked.
// Each call opens the folder anew, so a second call in the same process waits for the first lock
// as well.
std::shared_ptr<void> holdStateFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(fd);
            return nullptr;
        }
    }
    // The lock goes with the descriptor.
    return {new int(fd), [](void* held) {
                // Runs when the last copy of the returned pointer goes, which ends the lock.
                auto* descriptor = static_cast<int*>(held);
                ::close(*descriptor);
                delete descriptor;
            }};
}

} // namespace platform
