// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "ziptool/disk/native_file.h"
#include "ziptool/extract/archive_entry.h"

#include <cstdint>
#include <string>

namespace ziptool {

// Why the entry's local header does not tell what its central record tells (its
// name, method and, unless they follow the data, CRC and sizes, a Zip64 field's
// when the header points to one); empty when the two agree. A reader that goes
// by the local headers alone would read another archive than the directory's.
std::string localHeaderProblem(const NativeFile& archive, uint64_t fileSize,
                               const ArchiveEntry& entry);

} // namespace ziptool
