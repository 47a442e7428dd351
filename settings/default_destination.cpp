// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "settings/default_destination.h"

#include "window/main_window.h"
#include "window/system_drive.h"
#include "zipjob/preflight.h"

namespace corvane {

// Keeps the default destination in a small text file on the system drive. MakeSureTextFileExists
// comes first and reports a file it cannot create; ReadTextFile then fills txtDefaultPath and
// stays silent about a missing file, relying on that report. The Default button goes the other way
// and writes the field's text over the file. Failures are shown as messages, not returned, and the
// field falls back on BuiltInDestination when nothing was read.
std::string SettingsFolder(std::string_view drive) {
    return std::string(drive) + ":\\Program Files\\Corvane\\";
}

std::string SettingsFile(std::string_view drive) {
    return SettingsFolder(drive) + "DefaultDestinationPath.txt";
}

// An empty drive, which GetSystemDriveLetter gives when its lookup fails, yields ":\Backup Zips".
std::string BuiltInDestination(std::string_view drive) {
    return std::string(drive) + ":\\Backup Zips";
}

bool CreateFolderPath(const platform::System& system, std::string_view path) {
    std::string folder(path);
    // MakeSureDirectoryPathExists makes folders only up to the last backslash: for "D:\A\B" it
    // would make A and take B for a file name.
    if (folder.empty() || folder.back() != '\\')
        folder += '\\';
    return system.files().MakeSureDirectoryPathExists(folder).ok();
}

bool MakeFolder(const platform::System& system, std::string_view path) {
    return CreateFolderPath(system, path);
}

void MakeSureTextFileExists(MainWindow& w) {
    const std::string drive = GetSystemDriveLetter(w.program.system);
    const std::string file = SettingsFile(drive);
    const platform::FileSystem& files = w.program.system.files();
    if (files.FileExists(file))
        return;
    // The result is not examined: if the folder is missing, creating the file fails next, and the
    // user gets one message instead of two.
    MakeFolder(w.program.system, SettingsFolder(drive));
    if (const platform::Status created = files.CreateEmptyFile(file); !created)
        w.program.message({"The settings file " + file + " could not be created.",
                           created.error().text, "", "The built-in default destination is used."});
}

void ReadTextFile(MainWindow& w) {
    const std::string drive = GetSystemDriveLetter(w.program.system);
    const std::string file = SettingsFile(drive);
    const platform::FileSystem& files = w.program.system.files();
    platform::Result<platform::TextReader> opened = files.OpenTextFile(file);
    // A file that could not be created has been reported already.
    if (!opened && files.FileExists(file))
        w.program.message({"The settings file " + file + " could not be read.", opened.error().text,
                           "", "The built-in default destination is used."});
    if (opened) {
        platform::TextReader stream = std::move(opened).value();
        // An empty last line wins as well: a path followed by a blank line leaves the field empty,
        // and the built-in destination is used.
        while (!stream.AtEndOfStream())
            w.txtDefaultPath.setText(stream.ReadLine());
        stream.Close();
    }
    if (w.txtDefaultPath.text().empty())
        w.txtDefaultPath.setText(BuiltInDestination(drive));
}

void btnDefaultDestination_Click(MainWindow& w) {
    const std::string driveRoot = DriveRootOf(w.txtDefaultPath.text());
    // The outcome of the check is read from this shared variable, so a false left by an earlier
    // check must not linger.
    w.program.variables.DriveExists = true;
    CheckDestinationDrive(w, driveRoot);
    if (!w.program.variables.DriveExists)
        return;
    MakeSureDirectoryTreeExists(w);

    const std::string file = SettingsFile(GetSystemDriveLetter(w.program.system));
    // A Status needs some value before the branches; both of them replace it.
    platform::Status saved = platform::Error{};
    if (platform::Result<platform::TextWriter> created =
            w.program.system.files().CreateTextFile(file)) {
        platform::TextWriter writer = std::move(created).value();
        writer.WriteLine(w.txtDefaultPath.text());
        // Close gives the status of the save, so the writer is closed before saved is tested.
        saved = writer.Close();
    } else {
        saved = created.error();
    }
    if (!saved)
        w.program.message({"The default destination could not be saved to " + file + ".",
                           saved.error().text, "", "The previous default is kept."});
    // Reached after a failed save too, but not when the drive is missing.
    w.program.ui.sendTabs(1);
}

} // namespace corvane
