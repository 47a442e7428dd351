// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/folder_visits.h"

#include "platform/win32/find_search.h"

namespace platform {

bool FolderVisits::enter(const FindHandle& search) {
    return search.valid() && enter(search.folderIdentity(), search.m_search->hostFolder);
}

// Windows has no kernel file systems to keep out: the identity alone decides.
// A folder Windows gives no identity for is entered: the search text's length
// limit (MaxSearchTextLength) still ends any walk round a cycle through such
// folders.
bool FolderVisits::enter(const FileIdentity& folder, const std::string&) {
    if (folder == FileIdentity{})
        return true;
    return m_entered.insert(folder).second;
}

} // namespace platform
