// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "platform/win32/drive_entries.h"

#include "platform/prefix_layout.h"
#include "platform/win32/host_files.h"

namespace platform::win32 {

namespace {

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

} // namespace

// The letter may come in either case: setting bit 0x20 makes 'C' (0x43) into 'c' (0x63), so both
// spellings reach one entry. The letter isn't checked here.
std::string driveEntryPath(const std::string& root, char letter) {
    return root + "\\dosdevices\\" + static_cast<char>(letter | 0x20);
}

std::optional<std::string> readDriveEntry(const std::string& root, char letter) {
    const std::string entry = driveEntryPath(root, letter);
    if (!hostAttributes(entry))
        return std::nullopt;
    // An entry that is there but cannot be read gives none too, so the caller sees it as a drive
    // without an entry.
    Result<std::string> target = readHostFile(entry, entry);
    if (!target)
        return std::nullopt;
    return trimmed(std::move(target).value());
}

Status writeDriveEntry(const std::string& root, char letter, const std::string& target) {
    if (Status made = makeHostFolders(root + "\\dosdevices"); !made)
        return made;
    const std::string entry = driveEntryPath(root, letter);
    // An empty target leaves an empty file, which readDriveEntry gives back as "" (hidden) and not
    // as none. The line end added to other targets is what trimmed takes off again.
    return replaceHostFile(entry, target.empty() ? target : target + "\r\n", entry);
}

std::string systemDriveFile(const std::string& root) {
    return root + "\\system-drive";
}

std::optional<char> readSystemDrive(const std::string& root) {
    const std::string file = systemDriveFile(root);
    if (!hostAttributes(file))
        return std::nullopt;
    const Result<std::string> text = readHostFile(file, file);
    if (!text || text->empty())
        return std::nullopt;
    // Only the first character counts. Clearing bit 0x20 turns 'c' into 'C', but also '1' (0x31)
    // into 0x11, so the range check has to come after it to turn away what was no letter.
    const char letter = static_cast<char>(text->front() & ~0x20);
    if (letter < 'A' || letter > 'Z')
        return std::nullopt;
    return letter;
}

} // namespace platform::win32
