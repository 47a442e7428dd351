// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"
#include "ziptool/disk/read_ahead.h"
#include "ziptool/read/directory_reader.h"
#include "ziptool/write/zip_writer.h"

#include <string>

namespace ziptool {

// Copies an old entry as it lies, byte for byte (local header, data and data
// descriptor), to the stream's position, and then its central record as it
// was but for where the entry now lies. archiveName: the old archive as
// messages name it.
platform::Status copyEntry(ReadAhead& old, const DirectoryRecord& record, ZipWriter& to,
                           const std::string& archiveName);

} // namespace ziptool
