// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/system.h"

#include <string>
#include <vector>

namespace commandline {

// One old archive taken away, or why it could not be.
struct Removal {
    std::string archive; // a Windows path
    std::string error;   // empty when it is gone
};

// The job's own monthly archives older than `months`, beside the one it just
// wrote (`written`, named as the job names them: "<label>-<year><month>.zip"):
// each file there named the same way but for an earlier month more than
// `months` back, a plain file whose archive comment carries Corvane's zip
// tool's mark, is removed. Nothing else is touched: not this month's, not
// another name, not a link, not another tool's archive. Nothing when
// `written` has no month in its name.
std::vector<Removal> removeOldArchives(const std::string& written, int months,
                                       const platform::System& system);

// Whether the archive's comment, read from the end of its bytes, begins with
// the tool's mark.
bool carriesToolMark(const std::string& archiveTail);

} // namespace commandline
