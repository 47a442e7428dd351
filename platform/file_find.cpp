// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/file_find.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr size_t batchSize = 32u << 10;

// The next entry of an open search, or none at the folder's end.
const dirent64* nextEntry(int fd, char* batch, size_t& offset, size_t& filled) {
    if (offset >= filled) {
        const ssize_t got = ::getdents64(fd, batch, batchSize);
        if (got <= 0)
            return nullptr;
        filled = static_cast<size_t>(got);
        offset = 0;
    }
    const auto* entry = reinterpret_cast<const dirent64*>(batch + offset);
    offset += entry->d_reclen;
    return entry;
}

void setName(WIN32_FIND_DATA& data, std::string_view name) {
    data.cFileName.fill('\0');
    const size_t length = std::min(name.size(), MAX_PATH - 1);
    std::memcpy(data.cFileName.data(), name.data(), length);
}

void setSize(WIN32_FIND_DATA& data, uint64_t size) {
    data.nFileSizeHigh = static_cast<uint32_t>(size >> 32);
    data.nFileSizeLow = static_cast<uint32_t>(size & 0xFFFFFFFFu);
}

// Wine keeps DOS attributes as text, "0x22"; Samba's binary form is not read.
std::optional<uint32_t> dosAttributes(const std::string& hostPath) {
    char value[64] = {};
    const ssize_t length = ::getxattr(hostPath.c_str(), "user.DOSATTRIB", value, sizeof value - 1);
    if (length <= 2 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X'))
        return std::nullopt;
    char* end = nullptr;
    const unsigned long bits = std::strtoul(value + 2, &end, 16);
    if (end == value + 2)
        return std::nullopt;
    return static_cast<uint32_t>(bits);
}

// Splits "C:\Users\*.*" into the folder "C:\Users\" and the pattern "*.*".
bool splitSearchText(std::string_view text, std::string_view& folder, std::string_view& pattern) {
    const size_t separator = text.find_last_of("\\/");
    if (separator == std::string_view::npos)
        return false;
    folder = text.substr(0, separator + 1);
    pattern = text.substr(separator + 1);
    return !pattern.empty();
}

} // namespace

FindHandle::FindHandle(FindHandle&& other) noexcept {
    *this = std::move(other);
}

FindHandle& FindHandle::operator=(FindHandle&& other) noexcept {
    if (this != &other) {
        close();
        m_fd = std::exchange(other.m_fd, -1);
        m_batch = std::move(other.m_batch);
        m_batchOffset = other.m_batchOffset;
        m_batchFilled = other.m_batchFilled;
        m_pattern = std::move(other.m_pattern);
        m_detail = other.m_detail;
        m_folder = other.m_folder;
        m_hostFolder = std::move(other.m_hostFolder);
        m_dotsPending = other.m_dotsPending;
    }
    return *this;
}

FindHandle::~FindHandle() {
    close();
}

void FindHandle::close() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_batch.reset();
}

FindHandle FileFind::FindFirstFile(std::string_view searchText, WIN32_FIND_DATA& data,
                                   FindDetail detail) const {
    if (m_observer)
        m_observer(searchText);
    FindHandle handle;
    std::string_view folderText;
    std::string_view patternText;
    if (searchText.size() >= MAX_PATH || !splitSearchText(searchText, folderText, patternText))
        return handle;
    const std::optional<WindowsPath> folder = parseWindowsPath(folderText);
    if (!folder)
        return handle;
    const std::optional<std::string> exact = m_prefix.exactHostPath(*folder);
    if (!exact)
        return handle;

    std::string host = *exact;
    int fd = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
        host = m_prefix.resolve(*folder).value_or(host);
        fd = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    return openSearch(fd, std::move(host), patternText, detail, folder->isDriveRoot(), data);
}

FindHandle FileFind::FindFirstFileBelow(const FindHandle& parent, std::string_view searchText,
                                        WIN32_FIND_DATA& data, FindDetail detail) const {
    if (m_observer)
        m_observer(searchText);
    std::string_view folderText;
    std::string_view patternText;
    if (!parent.valid() || searchText.size() >= MAX_PATH ||
        !splitSearchText(searchText, folderText, patternText))
        return FindHandle();
    // The folder's own name, the last part of its path, as the parent lists it.
    const std::string_view path = folderText.substr(0, folderText.find_last_not_of("\\/") + 1);
    const std::string name(path.substr(path.find_last_of("\\/") + 1));
    if (name.empty() || name == "." || name == "..")
        return FindHandle();
    const int fd = ::openat(parent.m_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return openSearch(fd, parent.m_hostFolder + "/" + name, patternText, detail, false, data);
}

FindHandle FileFind::openSearch(int fd, std::string hostFolder, std::string_view pattern,
                                FindDetail detail, bool driveRoot, WIN32_FIND_DATA& data) const {
    FindHandle handle;
    if (fd < 0)
        return handle;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return handle;
    }
    handle.m_fd = fd;
    handle.m_batch.reset(new char[batchSize]);
    handle.m_pattern = Wildcard(pattern);
    handle.m_detail = detail;
    handle.m_folder = FileIdentity{info.st_dev, info.st_ino};
    handle.m_hostFolder = std::move(hostFolder);
    handle.m_dotsPending = driveRoot ? 0 : 2;
    if (!FindNextFile(handle, data))
        handle.close();
    return handle;
}

bool FileFind::FindNextFile(FindHandle& handle, WIN32_FIND_DATA& data) const {
    if (!handle.valid())
        return false;
    while (handle.m_dotsPending > 0) {
        const char* dots = handle.m_dotsPending == 2 ? "." : "..";
        --handle.m_dotsPending;
        if (!handle.m_pattern.matches(dots))
            continue;
        data = WIN32_FIND_DATA{};
        data.dwFileAttributes = FileAttribute::Directory;
        data.identity = handle.m_dotsPending == 1 ? handle.m_folder : FileIdentity{};
        setName(data, dots);
        return true;
    }

    while (const dirent64* entry = nextEntry(handle.m_fd, handle.m_batch.get(),
                                             handle.m_batchOffset, handle.m_batchFilled)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == ".." || !handle.m_pattern.matches(name))
            continue;

        data = WIN32_FIND_DATA{};
        bool isFolder = entry->d_type == DT_DIR;
        bool isLink = entry->d_type == DT_LNK;
        data.identity = FileIdentity{handle.m_folder.device, entry->d_ino};
        const bool typeKnown = entry->d_type == DT_DIR || entry->d_type == DT_REG;
        const bool wantsFileDetail = handle.m_detail != FindDetail::NamesAndTypes && !isFolder;
        if (!typeKnown || wantsFileDetail || handle.m_detail == FindDetail::WithDosAttributes) {
            struct stat info {};
            if (::fstatat(handle.m_fd, entry->d_name, &info, 0) != 0)
                continue; // a broken link, or gone since the listing
            isFolder = S_ISDIR(info.st_mode);
            if (entry->d_type == DT_UNKNOWN) {
                struct stat own {};
                isLink = ::fstatat(handle.m_fd, entry->d_name, &own, AT_SYMLINK_NOFOLLOW) == 0 &&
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
        if (handle.m_detail == FindDetail::WithDosAttributes) {
            if (const auto stored = dosAttributes(handle.m_hostFolder + '/' + entry->d_name)) {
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

std::string fileName(const WIN32_FIND_DATA& data) {
    const auto end = std::find(data.cFileName.begin(), data.cFileName.end(), '\0');
    return std::string(data.cFileName.begin(), end);
}

} // namespace platform
