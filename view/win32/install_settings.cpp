// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "view/win32/install_settings.h"

#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"
#include "settings/default_destination.h"
#include "view/win32/users_may_change.h"
#include "window/system_drive.h"

#include <windows.h>

namespace view::win32 {

namespace {

using platform::win32::KernelHandle;
using platform::win32::toWide;

// Makes the settings file ready for every user to change, and notes what was done as lines of a
// report. The folder comes first, then the file's host path, then one handle through which the
// file is made or opened, checked and given its new rights, so the file that was checked is the
// one that changes. The first failure adds its own line and ends the run. The handle asks only to
// read and change rights, not to touch the content.
constexpr DWORD rightsOnly = READ_CONTROL | WRITE_DAC;

// The settings file opened to change its rights: made empty when it is
// missing, else the one there, opened as itself. `made` says which.
KernelHandle openSettings(const std::string& host, bool& made, DWORD& error) {
    // CREATE_NEW either makes the file or fails, in a single step, so a file already there is not
    // emptied and `made` is true only for a file this call created.
    KernelHandle file(CreateFileW(toWide(host).c_str(), rightsOnly, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    made = file.valid();
    // Only ERROR_FILE_EXISTS leads on to the second open. With any other failure the invalid
    // handle goes back together with its error.
    if (made || GetLastError() != ERROR_FILE_EXISTS) {
        error = GetLastError();
        return file;
    }
    // The reparse flag opens a link itself and not its target, which lets isPlainFile see the
    // link's attribute.
    file = KernelHandle(CreateFileW(toWide(host).c_str(), rightsOnly, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    error = GetLastError();
    return file;
}

// A link there would carry the users' right to whatever it names.
bool isPlainFile(const KernelHandle& file) {
    // If the attributes cannot be read the answer is false as well, so the caller leaves such a
    // file alone.
    BY_HANDLE_FILE_INFORMATION information{};
    return GetFileInformationByHandle(file.get(), &information) &&
           (information.dwFileAttributes &
            (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0;
}

void fail(InstallReport& report, std::string line) {
    report.succeeded = false;
    report.lines.push_back(std::move(line));
}

} // namespace

InstallReport installSettingsFile(const platform::System& system) {
    InstallReport report;
    const std::string drive = corvane::GetSystemDriveLetter(system);
    const std::string folder = corvane::SettingsFolder(drive);
    const std::string path = corvane::SettingsFile(drive);
    if (!system.files().FolderExists(folder)) {
        if (const platform::Status made = system.files().MakeSureDirectoryPathExists(folder);
            !made) {
            fail(report, folder + ": cannot be made: " + made.error().text);
            return report;
        }
        report.lines.push_back(folder + ": made.");
    }
    const std::optional<std::string> host = system.prefix().resolve(path);
    if (!host) {
        fail(report, path + ": drive " + drive + " is not there.");
        return report;
    }
    bool made = false;
    DWORD error = 0;
    const KernelHandle file = openSettings(*host, made, error);
    if (!file.valid()) {
        fail(report, path + ": cannot be opened: " + platform::win32::systemMessage(error));
        return report;
    }
    // A file this run has just made needs no check; one that was found there does, before its
    // rights are touched.
    if (!made && !isPlainFile(file)) {
        fail(report, path + ": not a plain file; it is left as it is.");
        return report;
    }
    if (const platform::Status let = letUsersChange(file.get()); !let) {
        fail(report, path + ": " + let.error().text + ".");
        return report;
    }
    report.lines.push_back(path + (made ? ": made, empty" : ": kept as it was") +
                           "; every user of the machine may change it.");
    return report;
}

} // namespace view::win32
