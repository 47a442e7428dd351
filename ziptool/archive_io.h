// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "ziptool/archive_file.h"

#include <zip.h>

#include <string>

namespace ziptool {

// libzip moves archive data in 8 KiB pieces; these sources put the system calls
// for them into 1 MiB batches.

// The old archive at path, for reading.
zip_source_t* archiveReader(const std::string& path, zip_error_t* error);

// The new archive: written to the file's temporary name, and on commit flushed
// to disk and renamed over the target (then the folder flushed); a rollback
// removes the temporary file.
zip_source_t* archiveWriter(const ArchiveFile& file, zip_error_t* error);

} // namespace ziptool
