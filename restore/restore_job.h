// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"
#include "platform/system.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// What becomes of a file already there that differs from the one restored.
enum class WhenThere { KeepBoth, Replace, Skip };

struct RestoreRequest {
    std::string archive; // Windows paths
    std::string folder;
    // Paths in the archive, files or folders (all below one); none: everything.
    std::vector<std::string> paths;
    // For every file there that differs and was not answered by name.
    WhenThere whenThere = WhenThere::KeepBoth;
    // The answers given file by file, by the entry's name in the archive.
    std::map<std::string, WhenThere> answered;
};

struct RestoreOutcome {
    // Why nothing could be restored (the tool did not start or could not
    // read the archive); empty when it ran through.
    std::string failure;
    unsigned restored = 0;
    // Each file not restored, "name: reason", as the tool named it.
    std::vector<std::string> notRestored;
};

// A path as the user gives it, as the archive names it: "/" between folders,
// whichever separator was typed, and none at either end.
std::string archivePath(std::string_view typed);

// The chosen files whose names a different file holds in the folder already,
// by their names in the archive, in its order (the tool's -x --conflicts,
// which writes nothing); or why the tool could not tell.
platform::Result<std::vector<std::string>>
findConflicts(platform::System& system, const RestoreRequest& request,
              const std::function<void()>& whileWaiting = {});

// Restores through the zip tool (-x): below the folder, made when missing;
// a file there that is the same is left alone. The files answered by name go
// in a run of the tool for each answer, by their exact names; the rest in
// one run, those left out of it. With progressLine, the tool
// tells its progress in the backup's lines (zipprotocol/progress_lines.h),
// each given to it as it comes.
RestoreOutcome restoreFiles(platform::System& system, const RestoreRequest& request,
                            const std::function<void()>& whileWaiting = {},
                            const std::function<void(std::string_view)>& progressLine = {});

// What the user is told at the end: how many files came back and where, and
// by name what did not and why.
std::vector<std::string> restoreReport(const RestoreRequest& request,
                                       const RestoreOutcome& outcome);

} // namespace corvane
