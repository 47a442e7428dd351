// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "ziptool/archive_file.h"
#include "ziptool/native_file.h"

#include <zip.h>

#include <exception>
#include <functional>
#include <string>

namespace ziptool {

// Asked, when set, just before the new archive would take the old one's place:
// false holds it back (heldBack), and what it throws is kept for the caller.
struct CommitGate {
    std::function<bool()> mayCommit;
    bool heldBack = false;
    std::exception_ptr failure;
};

// The archive as libzip reads and updates it: the old archive's file for reading
// (none for a new archive), and the new archive written to the file's temporary
// name, which on commit is flushed and renamed over the target. libzip moves
// data in 8 KiB pieces; this source puts the system calls for them into 1 MiB
// batches. What the commit came to, and the system's reason for any failure to
// write, are left in `committed`.
zip_source_t* archiveSource(const ArchiveFile& file, NativeFile old, Committed& committed,
                            CommitGate& gate, zip_error_t* error);

} // namespace ziptool
