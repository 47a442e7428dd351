// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/file_find.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform {

FindHandle::FindHandle() = default;
FindHandle::FindHandle(SearchPtr search) : m_search(std::move(search)) {}
FindHandle::FindHandle(FindHandle&& other) noexcept = default;
FindHandle& FindHandle::operator=(FindHandle&& other) noexcept = default;
FindHandle::~FindHandle() = default;

void FindHandle::close() {
    m_search.reset();
}

FindHandle FileFind::FindFirst(std::string_view searchText, WIN32_FIND_DATA& data,
                               FindDetail detail) const {
    observe(searchText);
    std::string_view folderText;
    std::string_view patternText;
    if (searchText.size() > MaxSearchTextLength ||
        !find_entries::splitSearchText(searchText, folderText, patternText))
        return FindHandle();
    const std::optional<WindowsPath> folder = parseWindowsPath(folderText);
    if (!folder)
        return FindHandle();
    std::optional<std::string> host = m_prefix.exactHostPath(*folder);
    if (!host)
        return FindHandle();
    return openFolder(*folder, std::move(*host), patternText, detail, data);
}

FindHandle FileFind::FindFirstBelow(const FindHandle& parent, std::string_view searchText,
                                    WIN32_FIND_DATA& data, FindDetail detail) const {
    observe(searchText);
    std::string_view folderText;
    std::string_view patternText;
    if (!parent.valid() || searchText.size() > MaxSearchTextLength ||
        !find_entries::splitSearchText(searchText, folderText, patternText))
        return FindHandle();
    const std::string name = find_entries::folderName(folderText);
    if (name.empty() || name == "." || name == "..")
        return FindHandle();
    return openBelow(*parent.m_search, name, patternText, detail, data);
}

bool FileFind::FindNext(FindHandle& handle, WIN32_FIND_DATA& data) const {
    return handle.valid() && nextListed(*handle.m_search, data);
}

namespace find_entries {

bool splitSearchText(std::string_view text, std::string_view& folder, std::string_view& pattern) {
    const size_t separator = text.find_last_of("\\/");
    if (separator == std::string_view::npos)
        return false;
    folder = text.substr(0, separator + 1);
    pattern = text.substr(separator + 1);
    return !pattern.empty();
}

std::string folderName(std::string_view folderText) {
    const std::string_view path = folderText.substr(0, folderText.find_last_not_of("\\/") + 1);
    return std::string(path.substr(path.find_last_of("\\/") + 1));
}

void setName(WIN32_FIND_DATA& data, std::string_view name) {
    // Up to its NUL, as Windows writes it: what lies past that is left as it
    // was, and every reader stops at the NUL. Clearing the whole field costs a
    // walk more than the rest of an entry.
    const size_t length = std::min(name.size(), NameFieldBytes - 1);
    std::memcpy(data.cFileName.data(), name.data(), length);
    data.cFileName[length] = '\0';
}

void setSize(WIN32_FIND_DATA& data, uint64_t size) {
    data.nFileSizeHigh = static_cast<uint32_t>(size >> 32);
    data.nFileSizeLow = static_cast<uint32_t>(size & 0xFFFFFFFFu);
}

bool nextDots(int& pending, const Wildcard& pattern, const FileIdentity& folder,
              WIN32_FIND_DATA& data) {
    while (pending > 0) {
        const bool self = pending == 2;
        --pending;
        const char* dots = self ? "." : "..";
        if (!pattern.matches(dots))
            continue;
        data = WIN32_FIND_DATA{};
        data.dwFileAttributes = FileAttribute::Directory;
        data.identity = self ? folder : FileIdentity{};
        setName(data, dots);
        return true;
    }
    return false;
}

} // namespace find_entries

} // namespace platform
