// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "view/win32/install_tool.h"

#include "platform/prefix_layout.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"
#include "zipjob/zip_tools.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace view::win32 {

namespace {

using platform::win32::toWide;

// Puts copies of the zip tool at two places on the prefix's drive and takes them away again. Both
// directions first read the tool's own bytes, because equal content is what marks a file as a copy
// of it, and stop at once if they cannot be read. Each place is then handled by itself: trouble at
// one is reported and the loop goes on to the other. Installing does not overwrite a file, and
// removing deletes only an exact copy.
std::optional<std::string> contentOf(const std::string& hostPath) {
    std::ifstream file(std::filesystem::path(toWide(hostPath)), std::ios::binary);
    if (!file)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Cuts at the last slash of either kind and drops it, so "C:\A\b.exe" gives "C:\A". A path without
// a slash gives an empty string.
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Of these only Failed makes the removal as a whole fail; Absent and Different mean there is
// nothing of ours to delete.
enum class Removal { Removed, Absent, Different, Failed };

// Deletes the file at hostPath if it holds exactly `content`. The file is
// compared and deleted through one handle that shares neither writing nor
// deleting, so what is deleted is what was compared; a link is opened as
// itself, never followed to a file elsewhere.
Removal removeIfHolding(const std::string& hostPath, const std::string& content, std::string& why) {
    const platform::win32::KernelHandle file(
        CreateFileW(toWide(hostPath).c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ, nullptr,
                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.valid()) {
        const DWORD error = GetLastError();
        // The first code means the file is missing, the second that a folder on the way to it is.
        // Either way there is nothing to remove.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return Removal::Absent;
        why = platform::win32::systemMessage(error);
        return Removal::Failed;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) {
        why = platform::win32::systemMessage(GetLastError());
        return Removal::Failed;
    }
    // Comparing sizes first spares reading a file that cannot match, and lets the buffer below be
    // exactly as long as the file.
    if (static_cast<unsigned long long>(size.QuadPart) != content.size())
        return Removal::Different;
    std::string present(content.size(), '\0');
    size_t done = 0;
    // ReadFile may deliver less than was asked, so reading goes on from `done` until the buffer is
    // full. A file of 2,500,000 bytes is asked for in pieces of at most 1,048,576, the last of
    // them 402,848 if each read is filled.
    while (done < present.size()) {
        const DWORD wanted = static_cast<DWORD>(std::min<size_t>(present.size() - done, 1 << 20));
        DWORD got = 0;
        if (!ReadFile(file.get(), present.data() + done, wanted, &got, nullptr)) {
            why = platform::win32::systemMessage(GetLastError());
            return Removal::Failed;
        }
        // A read that succeeds with no bytes is the end of the file, sooner than its size
        // promised. Without this check the loop would not end.
        if (got == 0)
            return Removal::Different;
        done += got;
    }
    if (present != content)
        return Removal::Different;
    // This only marks the file for deletion, which is why the handle was opened with DELETE. The
    // file goes when its handle closes as this function returns, before removeZipTool tries to
    // remove the folder.
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    if (!SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition,
                                    sizeof disposition)) {
        why = platform::win32::systemMessage(GetLastError());
        return Removal::Failed;
    }
    return Removal::Removed;
}

// The tool's own bytes, to compare what stands at its places with; without
// them, outcome says why.
std::optional<std::string> toolContent(const std::string& tool, InstallReport& outcome) {
    std::optional<std::string> content = contentOf(tool);
    if (!content) {
        outcome.succeeded = false;
        outcome.lines.push_back("The zip tool " + tool + " cannot be read.");
    }
    return content;
}

} // namespace

InstallReport installZipTool(const platform::Prefix& prefix, const std::string& tool) {
    InstallReport outcome;
    const std::optional<std::string> ours = toolContent(tool, outcome);
    if (!ours)
        return outcome;
    for (const std::string_view place : {corvane::addOnPresencePath, corvane::winZipPresencePath}) {
        const std::optional<std::string> target = prefix.resolve(place);
        if (!target) {
            outcome.succeeded = false;
            outcome.lines.push_back(std::string(place) + ": drive C is not there.");
            continue;
        }
        // A file that is there but cannot be opened also gives no content, and so goes on to the
        // copy below, which refuses an existing file.
        const std::optional<std::string> present = contentOf(*target);
        if (present && *present == *ours) {
            outcome.lines.push_back(*target + ": already the zip tool.");
            continue;
        }
        // Another program here is an expected outcome, so `succeeded` stays as it was.
        if (present) {
            outcome.lines.push_back(*target + ": another program is there; it is left as it is.");
            continue;
        }
        const platform::Status folder = platform::makeHostFolders(folderOf(*target));
        // The copy is tried only once the folder is there. The last argument, TRUE, makes
        // CopyFileW fail where a file already exists, even one that appeared after the check
        // above.
        if (!folder || !CopyFileW(toWide(tool).c_str(), toWide(*target).c_str(), TRUE)) {
            outcome.succeeded = false;
            outcome.lines.push_back(
                *target + ": cannot be written: " +
                (folder ? platform::win32::systemMessage(GetLastError()) : folder.error().text));
            continue;
        }
        outcome.lines.push_back(*target + ": the zip tool is put there.");
    }
    return outcome;
}

InstallReport removeZipTool(const platform::Prefix& prefix, const std::string& tool) {
    InstallReport outcome;
    const std::optional<std::string> ours = toolContent(tool, outcome);
    if (!ours)
        return outcome;
    // Stays empty until a copy is really removed, so a run that deletes nothing leaves the folder
    // alone even if it is empty.
    std::string folder;
    for (const std::string_view place : {corvane::addOnPresencePath, corvane::winZipPresencePath}) {
        const std::optional<std::string> target = prefix.resolve(place);
        // Unlike in installZipTool, a missing drive is no failure here, as there is no copy on it
        // to take away.
        if (!target) {
            outcome.lines.push_back(std::string(place) + ": drive C is not there.");
            continue;
        }
        std::string why;
        switch (removeIfHolding(*target, *ours, why)) {
        case Removal::Removed:
            folder = folderOf(*target);
            outcome.lines.push_back(*target + ": the zip tool is removed.");
            break;
        case Removal::Absent:
            outcome.lines.push_back(*target + ": nothing there.");
            break;
        case Removal::Different:
            outcome.lines.push_back(*target +
                                    ": not the zip tool Corvane put there; it is left as it is.");
            break;
        case Removal::Failed:
            outcome.succeeded = false;
            outcome.lines.push_back(*target + ": cannot be removed: " + why);
            break;
        }
    }
    // Only a folder a copy was taken from, and only when nothing else is in it:
    // RemoveDirectoryW removes no folder that holds anything.
    if (!folder.empty() && RemoveDirectoryW(toWide(folder).c_str()))
        outcome.lines.push_back(folder + ": removed, as nothing else was in it.");
    return outcome;
}

} // namespace view::win32
