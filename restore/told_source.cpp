// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "restore/told_source.h"

#include "restore/tool_run.h"
#include "zipprotocol/archive_comment.h"
#include "zipprotocol/exit_status.h"

#include <vector>

namespace corvane {

std::optional<std::string> toldSource(platform::System& system, std::string_view archive,
                                      const std::function<void()>& whileWaiting) {
    std::vector<std::string> told;
    const ToolEnd end = runZipTool(
        system, {"-l", std::string(archive), std::string(ziptool::markSwitch)},
        [&](std::string_view line) {
            const std::optional<ziptool::MarkField> field = ziptool::readFieldLine(line);
            if (field && field->key == ziptool::sourceKey)
                told.push_back(field->value);
        },
        whileWaiting);
    if (!end.exitCode || *end.exitCode != static_cast<int>(ziptool::ExitStatus::Success) ||
        told.size() != 1)
        return std::nullopt;
    // Anyone may write an archive's comment: it is taken only as a folder a
    // restore may go to, and one that is there.
    std::optional<std::string> folder = ziptool::restorableFolder(told.front());
    if (!folder || !system.files().FolderExists(*folder))
        return std::nullopt;
    return folder;
}

} // namespace corvane
