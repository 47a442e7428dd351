// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "ziptool/native_file.h"

#include <zip.h>

namespace ziptool {

// The old archive as libzip reads it, from a file that stays open for as long
// as the source is in use. libzip reads in small pieces; this source serves
// them from reads of 1 MiB.
zip_source_t* archiveSource(const NativeFile& old, FileStatus status, zip_error_t* error);

} // namespace ziptool
