// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/prefix.h"
#include "platform/wildcard.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// Windows' own limit on an extended-length ("\\?\") path, in characters: a
// search text past it cannot be opened. Far below it, a folder deep under a
// Documents folder is still listed; the shorter limit of 260 that plain paths
// have is not ours.
constexpr size_t MaxSearchTextLength = 32767;
// A name of Windows' 260 UTF-16 characters, NUL included, as UTF-8 takes at
// most three bytes for each (four for a pair of them).
constexpr size_t NameFieldBytes = size_t{3} * 260;

namespace FileAttribute {
constexpr uint32_t ReadOnly = 0x1;
constexpr uint32_t Hidden = 0x2;
constexpr uint32_t System = 0x4;
constexpr uint32_t Directory = 0x10;
constexpr uint32_t Archive = 0x20;
constexpr uint32_t Normal = 0x80;
constexpr uint32_t ReparsePoint = 0x400;
constexpr uint32_t Offline = 0x1000;
constexpr uint32_t RecallOnOpen = 0x40000;
constexpr uint32_t RecallOnDataAccess = 0x400000;
} // namespace FileAttribute

// Whether the listing shows a file whose data is not on this computer: a cloud
// client's placeholder (OneDrive's "Files On-Demand" and its kind) or a file an
// archiving system moved away. Opening one fetches it, and where the client is
// not running, or for another user's profile, the open fails only after a long
// wait; so such a file is counted as listed and never opened.
constexpr bool isOnlineOnly(uint32_t attributes) {
    return (attributes & (FileAttribute::Offline | FileAttribute::RecallOnOpen |
                          FileAttribute::RecallOnDataAccess)) != 0;
}

// Which folder or file an entry is, whatever path led to it (device and inode).
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// One entry as FindFirstFile and FindNextFile report it. identity is ours: Windows
// keeps it in BY_HANDLE_FILE_INFORMATION.
struct WIN32_FIND_DATA {
    uint32_t dwFileAttributes = 0;
    uint32_t nFileSizeHigh = 0;
    uint32_t nFileSizeLow = 0;
    std::array<char, NameFieldBytes> cFileName{};
    FileIdentity identity;
};

// How much a search finds out about each entry. Every level reports names and the
// directory bit; a level costs at most the system calls it names.
enum class FindDetail {
    NamesAndTypes,     // no stat but for links and unknown types: sizes stay 0
    Standard,          // one stat per file, for its size and the read-only bit
    WithDosAttributes, // Standard plus the user.DOSATTRIB extended attribute
};

// An open search; closes itself. Invalid when the search could not be opened.
class FindHandle {
public:
    FindHandle();
    FindHandle(FindHandle&& other) noexcept;
    FindHandle& operator=(FindHandle&& other) noexcept;
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    ~FindHandle();

    // What each system keeps of an open search, and ends: the handle itself,
    // alike on every system, needs no sight of it.
    struct Search;
    struct EndSearch {
        void operator()(Search* search) const noexcept;
    };
    using SearchPtr = std::unique_ptr<Search, EndSearch>;
    // A new search, made where the system's own Search is seen (Made puts off
    // naming the type until then).
    template <typename Made = Search, typename... Args>
    static SearchPtr makeSearch(Args&&... args) {
        return SearchPtr(new Made(std::forward<Args>(args)...));
    }
    explicit FindHandle(SearchPtr search);

    bool valid() const { return m_search != nullptr; }
    // The folder being searched.
    FileIdentity folderIdentity() const;

private:
    friend class FileFind;
    friend class FolderVisits;
    void close();

    SearchPtr m_search;
};

// File find with Windows meaning over the prefix: the search text is a folder path
// and a pattern; "." and ".." come first in every folder but a drive root; links to
// folders are folders (and reparse points); broken links are left out; a search
// text longer than MaxSearchTextLength cannot be opened.
class FileFind {
public:
    explicit FileFind(const Prefix& prefix) : m_prefix(prefix) {}

    // FindFirstFile of Windows (named apart from it: Windows headers make that
    // name a macro).
    FindHandle FindFirst(std::string_view searchText, WIN32_FIND_DATA& data,
                         FindDetail detail = FindDetail::Standard) const;
    // The same search in a folder that `parent`, still open, lists: opened
    // through the parent rather than resolved again from the drive, which costs
    // a deep walk nothing per level. searchText is the folder's full path and
    // pattern, as FindFirst takes it.
    FindHandle FindFirstBelow(const FindHandle& parent, std::string_view searchText,
                              WIN32_FIND_DATA& data,
                              FindDetail detail = FindDetail::Standard) const;
    // FindNextFile of Windows.
    bool FindNext(FindHandle& handle, WIN32_FIND_DATA& data) const;
    void FindClose(FindHandle& handle) const { handle.close(); }

    // Told the search text of every FindFirst, so that tests can see how often
    // a folder is listed.
    void setSearchObserver(std::function<void(std::string_view)> observer) {
        m_observer = std::move(observer);
    }

private:
    // Each system's own opening of a search: of the folder, at host (its path
    // spelled exactly), or of the folder `name` in the folder parent searches.
    FindHandle openFolder(const WindowsPath& folder, std::string host, std::string_view pattern,
                          FindDetail detail, WIN32_FIND_DATA& data) const;
    // The next entry of an open search, "." and ".." first; false at its end.
    bool nextListed(FindHandle::Search& search, WIN32_FIND_DATA& data) const;
    FindHandle openBelow(const FindHandle::Search& parent, const std::string& name,
                         std::string_view pattern, FindDetail detail, WIN32_FIND_DATA& data) const;

    // Reports the search text to the observer.
    void observe(std::string_view searchText) const {
        if (m_observer)
            m_observer(searchText);
    }

    const Prefix& m_prefix;
    std::function<void(std::string_view)> m_observer;
};

// What every system's search does alike.
namespace find_entries {
// Splits "C:\Users\*.*" into the folder "C:\Users\" and the pattern "*.*".
bool splitSearchText(std::string_view text, std::string_view& folder, std::string_view& pattern);
// The last part of a search text's folder, as its parent lists it: empty, "." or
// ".." when there is none to open below a parent.
std::string folderName(std::string_view folderText);
// The name and its NUL; the rest of the field is left as it was.
void setName(WIN32_FIND_DATA& data, std::string_view name);
void setSize(WIN32_FIND_DATA& data, uint64_t size);
// The next of "." and ".." still pending (2, then 1) that the pattern matches,
// as an entry; false when none is left.
bool nextDots(int& pending, const Wildcard& pattern, const FileIdentity& folder,
              WIN32_FIND_DATA& data);
} // namespace find_entries

} // namespace platform
