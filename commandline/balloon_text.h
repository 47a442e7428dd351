// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include <cstddef>
#include <string>

namespace commandline {

// A notification's body as a balloon of the Windows shell holds it: at most
// `limit` UTF-16 units. A longer one keeps its last two lines (what to do, the
// job's command among them) and as many of its first lines as fit before them,
// "…" where lines were left out; what still does not fit is cut at its end.
std::string balloonText(const std::string& body, size_t limit);

} // namespace commandline
