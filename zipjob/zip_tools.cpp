// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "zipjob/zip_tools.h"

#include "window/main_window.h"

namespace corvane {

namespace {

// firstLine is the beginning of a sentence that the lines (1) and (2) each complete.
void reportMissing(Program& program, std::string_view firstLine) {
    program.message({firstLine, "", "(1) not found to be installed or",
                     "(2) not installed to default path.", "",
                     "It must be installed and installed to the",
                     " default path for this program to function.",
                     " Corvane works best if a WinZip license", " is purchased."});
}

} // namespace

std::string RunToolPath(std::string_view systemDrive) {
    // systemDrive is the bare letter, as the colon is added here: "C" gives C:\Program
    // Files\WinZip\wzzip.exe.
    return std::string(systemDrive) + ":\\Program Files\\WinZip\\wzzip.exe";
}

bool FileExists(const platform::FileFind& find, std::string_view path) {
    platform::WIN32_FIND_DATA entry;
    const platform::FindHandle search = find.FindFirst(path, entry);
    return search.valid();
}

// The add-on alone decides the result. A missing WinZip is reported, but the check goes on and may
// still return true; on false, backupClick returns before its job starts.
bool CheckZipTools(MainWindow& w) {
    const platform::FileFind& find = w.program.system.find();
    if (FileExists(find, winZipPresencePath))
        w.chkWinZip.setTicked(true);
    else
        reportMissing(w.program, "WinZip was ");

    if (FileExists(find, addOnPresencePath)) {
        w.chkAddon.setTicked(true);
        return true;
    }
    // Clears a tick that an earlier check may have set.
    w.chkAddon.setTicked(false);
    reportMissing(w.program, "The WinZip Command Line Support Add-on was ");
    return false;
}

} // namespace corvane
