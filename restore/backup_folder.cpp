// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "restore/backup_folder.h"

#include "settings/default_destination.h"
#include "window/system_drive.h"

namespace corvane {

// Settles which folder backups are looked for in, from the settings file or from what the user
// typed.
std::string defaultBackupFolder(const platform::System& system) {
    const std::string drive = GetSystemDriveLetter(system);
    platform::Result<platform::TextReader> opened =
        system.files().OpenTextFile(SettingsFile(drive));
    std::string folder;
    if (opened) {
        platform::TextReader stream = std::move(opened).value();
        // Each line overwrites the one before, so the last one stays. A file that does not open,
        // an empty one and one whose last line is empty all end at the built-in destination.
        while (!stream.AtEndOfStream())
            folder = stream.ReadLine();
    }
    return folder.empty() ? BuiltInDestination(drive) : folder;
}

std::string typedFolder(const platform::System& system, std::string_view typed) {
#ifdef _WIN32
    (void)system;
    return std::string(typed);
#else
    // Only a leading "/" marks a host path; "D:\Backups" comes back unchanged.
    if (!typed.starts_with('/'))
        return std::string(typed);
    return system.prefix().windowsPath(std::string(typed));
#endif
}

} // namespace corvane
