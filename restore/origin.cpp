// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "restore/origin.h"

#include "window/system_drive.h"

namespace corvane {

std::optional<std::string> originOf(const platform::System& system, const Backup& archive) {
    if (!archive.name)
        return std::nullopt;
    const std::string drive = GetSystemDriveLetter(system);
    if (drive.empty())
        return std::nullopt;
    // The prefix finds the profile whatever the letter case: the archive's
    // label is the login proper-cased.
    const std::string documents = drive + ":\\Users\\" + archive.name->label + "\\Documents";
    if (!system.files().FolderExists(documents))
        return std::nullopt;
    return documents;
}

} // namespace corvane
