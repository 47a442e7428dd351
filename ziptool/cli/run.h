// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "zipprotocol/exit_status.h"

#include <ostream>
#include <string>
#include <vector>

namespace ziptool {

// The whole tool: arguments without the program name; messages go to err,
// progress to out.
ExitStatus run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace ziptool
