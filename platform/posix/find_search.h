// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/file_find.h"

#include <memory>
#include <string>

namespace platform {

// An open folder whose entries are read a batch at a time, straight from the
// system: a walk pays one call per batch and nothing per folder for a stream.
struct FindHandle::Search {
    Search(int folderFd, FileIdentity identity);
    ~Search();
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;

    int fd;
    FileIdentity folder;
    std::unique_ptr<char[]> batch;
    size_t batchOffset = 0;
    size_t batchFilled = 0;
    Wildcard pattern{"*"};
    FindDetail detail = FindDetail::Standard;
    std::string hostFolder;
    int dotsPending = 0; // "." and ".." still to report
};

} // namespace platform
