// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/cli/zip_file_host.h"

#include "zipprotocol/exit_status.h"

namespace ziptool {

// Turns the zip file's Windows path into a host path through the prefix, and words the failure
// itself so that a caller need only stop.
std::optional<std::string> zipFileHost(const Options& options, const platform::Prefix& prefix,
                                       std::ostream& err) {
    std::optional<std::string> host = prefix.resolve(options.zipFile);
    if (!host)
        err << messagePrefix << "the zip file " << options.zipFile
            << " names no drive that exists\n";
    // Still empty once the message is out.
    return host;
}

} // namespace ziptool
