// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "commandline/old_archives.h"

#include "platform/state_file.h"
#include "zipprotocol/archive_mark.h"

#include <cctype>
#include <filesystem>
#include <optional>

namespace commandline {

namespace {

// An end record and the longest comment it may have.
constexpr size_t endRecordSize = 22;
// The comment's length is a two-byte field, so 0xFFFF is its maximum: 22 + 65535 = 65557 bytes.
constexpr size_t tailLimit = endRecordSize + 0xFFFF;
// Only its length, 10, is used; the letters are never compared.
constexpr std::string_view monthPattern = "YYYYMM.zip";

// The archive's name taken apart: "Bob-" and the month as a number of months
// since year 0.
struct MonthlyName {
    std::string stem;
    int month = 0;
};

std::optional<MonthlyName> monthlyName(const std::string& name) {
    // A name needs at least one character before the month: "202403.zip" has exactly 10 and is
    // refused.
    if (name.size() <= monthPattern.size() || !name.ends_with(".zip"))
        return std::nullopt;
    // For "Bob-202403.zip", 14 - 10 = 4: the stem is "Bob-" and the six digits start at 4.
    const size_t at = name.size() - monthPattern.size();
    int year = 0;
    int month = 0;
    for (size_t i = 0; i < 6; ++i) {
        const char c = name[at + i];
        if (std::isdigit(static_cast<unsigned char>(c)) == 0)
            return std::nullopt;
        (i < 4 ? year : month) = (i < 4 ? year : month) * 10 + (c - '0');
    }
    if (month < 1 || month > 12)
        return std::nullopt;
    // Counting months from zero makes a plain subtraction work across years: 202401 gives 24288
    // and 202312 gives 24287, one month apart.
    return MonthlyName{name.substr(0, at), year * 12 + month - 1};
}

// The Windows path's folder and its last name.
std::pair<std::string, std::string> split(const std::string& path) {
    const size_t separator = path.find_last_of('\\');
    // An empty folder makes removeOldArchives stop before it looks at anything.
    if (separator == std::string::npos)
        return {{}, path};
    return {path.substr(0, separator), path.substr(separator + 1)};
}

// Host paths travel as UTF-8; std::filesystem reads a plain string in the
// ANSI code page on Windows.
std::filesystem::path hostPathOf(const std::string& utf8) {
    return {std::u8string(utf8.begin(), utf8.end())};
}

std::string utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// Low byte first, as zip stores numbers. The casts keep bytes above 0x7F from turning negative;
// the caller must see that at + 1 is inside the text.
uint16_t read16(const std::string& bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                 (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

} // namespace

bool carriesToolMark(const std::string& archiveTail) {
    // The last end record whose comment runs to the file's end.
    for (size_t at = archiveTail.size() >= endRecordSize ? archiveTail.size() - endRecordSize + 1
                                                         : 0;
         at-- > 0;) {
        // The search starts 22 bytes before the end, so a whole record fits behind each position
        // and read16 stays in range.
        if (archiveTail.compare(at, 4, "PK\x05\x06") != 0)
            continue;
        const size_t length = read16(archiveTail, at + 20);
        // The signature's bytes can also turn up in file data or in a comment; a match counts only
        // when its length leads exactly to the end.
        if (at + endRecordSize + length != archiveTail.size())
            continue;
        // The mark must be the whole comment or be followed by a line end, so a longer word that
        // begins like it does not count.
        return archiveTail.compare(at + endRecordSize, ziptool::archiveMark.size(),
                                   ziptool::archiveMark) == 0 &&
               (length == ziptool::archiveMark.size() ||
                archiveTail[at + endRecordSize + ziptool::archiveMark.size()] == '\n');
    }
    return false;
}

std::vector<Removal> removeOldArchives(const std::string& written, int months,
                                       const platform::System& system) {
    const auto [folder, name] = split(written);
    const std::optional<MonthlyName> current = monthlyName(name);
    const std::optional<std::string> hostFolder = system.prefix().resolve(folder);
    if (!current || !hostFolder || folder.empty())
        return {};
    std::vector<Removal> removals;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(hostPathOf(*hostFolder), error)) {
        const std::string other = utf8Of(entry.path().filename());
        const std::optional<MonthlyName> old = monthlyName(other);
        // With months 3 and 202406 just written, 202403 (3 back) stays and 202402 (4 back) goes on
        // to the next checks. The new archive itself differs by 0, so it stays for any months from
        // 0 up.
        if (!old || old->stem != current->stem || current->month - old->month <= months)
            continue;
        std::error_code kind;
        // is_regular_file follows a link to its target, so links need their own test.
        if (!entry.is_regular_file(kind) || entry.is_symlink(kind))
            continue;
        const std::string hostPath = utf8Of(entry.path());
        const platform::Result<std::string> tail = platform::readStateFile(hostPath, tailLimit);
        // Comes last because it needs the file's bytes; a file that cannot be read is kept.
        if (!tail || !carriesToolMark(*tail))
            continue;
        std::error_code removed;
        std::filesystem::remove(entry.path(), removed);
        // A failed removal is listed with the system's reason, and the loop goes on to the next
        // file.
        removals.push_back({folder + "\\" + other, removed ? removed.message() : std::string()});
    }
    return removals;
}

} // namespace commandline
