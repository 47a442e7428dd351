// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"
#include "ziptool/archive_file.h"
#include "ziptool/source_scan.h"

#include <ostream>
#include <string>
#include <vector>

namespace ziptool {

struct UpdateOutcome {
    bool written = false;           // a new archive took the old one's place
    std::vector<Skipped> skipped;   // files left out, with the reason
    std::vector<std::string> added; // names stored anew
};

// Writes the archive that `scan` asks for: entries of the old archive that the
// scan does not replace are copied as they are, without recompressing; with
// onlyChanged, files whose size and modification time match their entry are
// kept too. Nothing is written when nothing would change.
platform::Result<UpdateOutcome> updateArchive(const ArchiveFile& file, const Scan& scan,
                                              bool onlyChanged);

} // namespace ziptool
