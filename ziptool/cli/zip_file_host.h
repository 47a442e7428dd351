// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/prefix.h"
#include "ziptool/cli/options.h"

#include <optional>
#include <ostream>
#include <string>

namespace ziptool {

// Where the zip file of the command line lies on the host; none, told on err,
// when it names no drive that exists. Every mode starts from it.
std::optional<std::string> zipFileHost(const Options& options, const platform::Prefix& prefix,
                                       std::ostream& err);

} // namespace ziptool
