// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"
#include "ziptool/disk/archive_place.h"
#include "ziptool/scan/scan.h"

#include <optional>
#include <string>
#include <vector>

namespace ziptool {

struct UpdateOutcome {
    bool written = false;              // a new archive took the old one's place
    std::vector<Skipped> skipped;      // files left out, with the reason
    std::vector<std::string> warnings; // what else the user should know: the archive is written
};

class ProgressReport;

// Writes the archive that `scan` asks for. Entries of the old archive that the
// scan does not replace are copied as they lie, byte for byte, whoever wrote
// them (names, comments, encrypted data and all), once their data pass their
// check; with onlyChanged, files whose size and modification time match their
// entry are kept too. Files that cannot be opened are left out before anything
// is written. Nothing is written when nothing would change. Each write is told
// to `progress` as it goes. The archive's comment tells `source`, the folder
// the entries' paths lie below, as zipprotocol/archive_comment.h says.
platform::Result<UpdateOutcome> updateArchive(const ArchivePlace& place, const Scan& scan,
                                              bool onlyChanged, ProgressReport& progress,
                                              const std::optional<std::string>& source = {});

} // namespace ziptool
