// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "ziptool/source_scan.h"

#include <string>

namespace ziptool {

// Whether the archive at path already holds every entry of the scan as it is:
// each file by its name's bytes, with its size and the modification time of its
// extended timestamp, each folder by name. It reads only the archive's central
// directory, far cheaper than opening it through libzip, which converts a time
// and allocates for every entry; an update that finds nothing to do ends here.
// False whenever it cannot tell (no such field, an archive it cannot read): the
// full comparison then decides.
bool archiveHoldsUnchanged(const std::string& path, const Scan& scan);

} // namespace ziptool
