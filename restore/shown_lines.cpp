// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "restore/shown_lines.h"

#include "metrics/number_format.h"

namespace corvane {

namespace {

// Turns backups and found versions into single lines of text, their parts set apart by this gap.
// backupLine and versionLine join the parts and leave sizes and counts to two helpers, which group
// the digits by the caller's locale and choose singular or plural. No state is kept between calls.
constexpr const char* gap = "   ";

std::string bytesText(uint64_t bytes, const platform::Locale& locale) {
    return FormatGrouped(static_cast<double>(bytes), locale) + (bytes == 1 ? " byte" : " bytes");
}

std::string filesText(uint64_t files, const platform::Locale& locale) {
    return FormatGrouped(static_cast<double>(files), locale) + (files == 1 ? " file" : " files");
}

} // namespace

std::string shownTime(const std::string& isoTime) {
    // "YYYY-MM-DDTHH:MM:SS": the minutes are what a user tells versions by.
    constexpr size_t minutes = 16;
    std::string shown = isoTime.substr(0, minutes);
    // A text of 10 characters or fewer, such as a date alone, has no place 10 and comes back
    // unchanged.
    if (shown.size() > 10 && shown[10] == 'T')
        shown[10] = ' ';
    return shown;
}

std::string backupLine(const Backup& backup, std::optional<uint64_t> files,
                       const platform::Locale& locale) {
    std::string line;
    if (backup.name)
        line = backup.name->period() + gap;
    line += backup.fileName;
    if (files)
        line += gap + filesText(*files, locale);
    line += gap + bytesText(backup.bytes, locale);
    // Without the std::string, gap and the literal would be two pointers, which cannot be added.
    if (!backup.written.empty())
        line += gap + std::string("written ") + backup.written;
    return line;
}

std::string versionLine(const FoundVersion& version, const platform::Locale& locale) {
    return version.entry.name + gap + bytesText(version.entry.size, locale) + gap +
           shownTime(version.entry.modified) + gap + version.heldIn();
}

} // namespace corvane
