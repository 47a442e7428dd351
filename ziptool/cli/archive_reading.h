// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/prefix.h"
#include "zipprotocol/exit_status.h"
#include "ziptool/cli/options.h"

#include <ostream>

namespace ziptool {

// -l, -x and -T: the archive listed on out, its entries restored, or tested;
// each entry left out or damaged named on err with its reason.
ExitStatus readArchive(const Options& options, const platform::Prefix& prefix, std::ostream& out,
                       std::ostream& err);

} // namespace ziptool
