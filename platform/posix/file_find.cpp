// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/file_find.h"
#include "platform/posix/find_search.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {

namespace {

using namespace find_entries;

// Runs a Windows-style file search over a host folder. FindFirst and FindFirstBelow differ only in
// how they open the folder; both hand the descriptor to openSearch, which sets up the search state
// and calls FindNext for the first entry. FindNext gives the dot entries first, then reads
// directory records in batches and turns each match into Windows attributes, asking the system for
// more only where the record or the wanted detail requires it. The descriptor belongs to the
// search and is closed with it.
constexpr size_t batchSize = 32u << 10;

// The next entry of an open search, or none at the folder's end.
const dirent64* nextEntry(FindHandle::Search& search) {
    // Records vary in length, so d_reclen leads to the next one. The returned pointer lies in the
    // batch and is good only until a later call refills it. A read error ends the listing just as
    // the folder's end does.
    if (search.batchOffset >= search.batchFilled) {
        const ssize_t got = ::getdents64(search.fd, search.batch.get(), batchSize);
        if (got <= 0)
            return nullptr;
        search.batchFilled = static_cast<size_t>(got);
        search.batchOffset = 0;
    }
    const auto* entry = reinterpret_cast<const dirent64*>(search.batch.get() + search.batchOffset);
    search.batchOffset += entry->d_reclen;
    return entry;
}

// Wine keeps DOS attributes as text, "0x22"; Samba's binary form is not read.
std::optional<uint32_t> dosAttributes(const std::string& hostPath) {
    char value[64] = {};
    const ssize_t length = ::getxattr(hostPath.c_str(), "user.DOSATTRIB", value, sizeof value - 1);
    // Also catches the -1 of a missing or oversized attribute. The text 0x22 gives Hidden and
    // Archive; the zeroed last byte of the buffer ends the string for strtoul.
    if (length <= 2 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X'))
        return std::nullopt;
    char* end = nullptr;
    const unsigned long bits = std::strtoul(value + 2, &end, 16);
    if (end == value + 2)
        return std::nullopt;
    return static_cast<uint32_t>(bits);
}

// The search of the folder open as fd (which it takes over), its first entry in
// data; invalid when fd is not an open folder or lists nothing that matches.
FindHandle openSearch(const FileFind& find, int fd, std::string hostFolder,
                      std::string_view pattern, FindDetail detail, bool driveRoot,
                      WIN32_FIND_DATA& data);

} // namespace

FindHandle::Search::Search(int folderFd, FileIdentity identity)
    : fd(folderFd), folder(identity), batch(new char[batchSize]) {}

FindHandle::Search::~Search() {
    ::close(fd);
}

void FindHandle::EndSearch::operator()(Search* search) const noexcept {
    delete search;
}

FileIdentity FindHandle::folderIdentity() const {
    return m_search ? m_search->folder : FileIdentity{};
}

FindHandle FileFind::openFolder(const WindowsPath& folder, std::string host,
                                std::string_view pattern, FindDetail detail,
                                WIN32_FIND_DATA& data) const {
    int fd = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
        host = m_prefix.resolve(folder).value_or(host);
        fd = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    return openSearch(*this, fd, std::move(host), pattern, detail, folder.isDriveRoot(), data);
}

FindHandle FileFind::openBelow(const FindHandle::Search& parent, const std::string& name,
                               std::string_view pattern, FindDetail detail,
                               WIN32_FIND_DATA& data) const {
    const int fd = ::openat(parent.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return openSearch(*this, fd, parent.hostFolder + "/" + name, pattern, detail, false, data);
}

bool FileFind::nextListed(FindHandle::Search& search, WIN32_FIND_DATA& data) const {
    if (nextDots(search.dotsPending, search.pattern, search.folder, data))
        return true;

    while (const dirent64* entry = nextEntry(search)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == ".." || !search.pattern.matches(name))
            continue;

        // Every field is set below; clearing the whole record first would cost
        // more than the rest of the entry.
        data.dwFileAttributes = 0;
        setSize(data, 0);
        bool isFolder = entry->d_type == DT_DIR;
        bool isLink = entry->d_type == DT_LNK;
        data.identity = FileIdentity{search.folder.device, entry->d_ino};
        const bool typeKnown = entry->d_type == DT_DIR || entry->d_type == DT_REG;
        const bool wantsFileDetail = search.detail != FindDetail::NamesAndTypes && !isFolder;
        if (!typeKnown || wantsFileDetail || search.detail == FindDetail::WithDosAttributes) {
            struct stat info {};
            if (::fstatat(search.fd, entry->d_name, &info, 0) != 0)
                continue; // a broken link, or gone since the listing
            isFolder = S_ISDIR(info.st_mode);
            if (entry->d_type == DT_UNKNOWN) {
                struct stat own {};
                isLink = ::fstatat(search.fd, entry->d_name, &own, AT_SYMLINK_NOFOLLOW) == 0 &&
                         S_ISLNK(own.st_mode);
            }
            data.identity = FileIdentity{info.st_dev, info.st_ino};
            if (!isFolder) {
                setSize(data, static_cast<uint64_t>(info.st_size));
                if ((info.st_mode & S_IWUSR) == 0)
                    data.dwFileAttributes |= FileAttribute::ReadOnly;
            }
        }

        data.dwFileAttributes |= isFolder ? FileAttribute::Directory : FileAttribute::Archive;
        if (isLink)
            data.dwFileAttributes |= FileAttribute::ReparsePoint;
        if (name.front() == '.')
            data.dwFileAttributes |= FileAttribute::Hidden;
        if (search.detail == FindDetail::WithDosAttributes) {
            if (const auto stored = dosAttributes(search.hostFolder + '/' + entry->d_name)) {
                constexpr uint32_t dosBits = FileAttribute::ReadOnly | FileAttribute::Hidden |
                                             FileAttribute::System | FileAttribute::Archive |
                                             FileAttribute::Normal;
                data.dwFileAttributes = (data.dwFileAttributes & ~dosBits) | (*stored & dosBits);
            }
        }
        setName(data, name);
        return true;
    }
    return false;
}

namespace {

FindHandle openSearch(const FileFind& find, int fd, std::string hostFolder,
                      std::string_view pattern, FindDetail detail, bool driveRoot,
                      WIN32_FIND_DATA& data) {
    if (fd < 0)
        return FindHandle();
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return FindHandle();
    }
    FindHandle::SearchPtr search =
        FindHandle::makeSearch(fd, FileIdentity{info.st_dev, info.st_ino});
    search->pattern = Wildcard(pattern);
    search->detail = detail;
    search->hostFolder = std::move(hostFolder);
    search->dotsPending = driveRoot ? 0 : 2;
    FindHandle handle(std::move(search));
    if (!find.FindNext(handle, data))
        return FindHandle();
    return handle;
}

} // namespace

} // namespace platform
