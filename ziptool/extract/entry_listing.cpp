// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/extract/entry_listing.h"

#include "ziptool/extract/archive_source.h"
#include "ziptool/extract/local_time.h"

#include <array>
#include <cstdio>

namespace ziptool {

// Writes an archive's directory as tab-separated text. listArchive() walks the entries and sends
// each one the filter takes through listingLine() to the stream, while the refused ones are
// gathered for the caller. escapedName() keeps a name from breaking its line, and escapes the
// backslash too, so that a name holding a backslash and a "t" differs from one holding a tab.
std::string escapedName(std::string_view name) {
    std::string escaped;
    escaped.reserve(name.size());
    for (const char c : name) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass for a control
        // byte below.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\t')
            escaped += "\\t";
        else if (c == '\n')
            escaped += "\\n";
        else if (c == '\r')
            escaped += "\\r";
        else if (c == '\\')
            escaped += "\\\\";
        else if (byte < 0x20 || byte == 0x7F) {
            // Four characters and the ending NUL: byte 0x1B becomes "\x1b".
            std::array<char, 5> hex{};
            std::snprintf(hex.data(), hex.size(), "\\x%02x", byte);
            escaped += hex.data();
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string methodName(uint16_t method, bool encrypted) {
    // Returned without the "+encrypted" suffix, which "aes" already implies.
    if (method == 99)
        return "aes";
    std::string name;
    switch (method) {
    case 0:
        name = "stored";
        break;
    case 8:
        name = "deflate";
        break;
    case 9:
        name = "deflate64";
        break;
    case 12:
        name = "bzip2";
        break;
    case 14:
        name = "lzma";
        break;
    case 93:
        name = "zstd";
        break;
    case 95:
        name = "xz";
        break;
    default:
        name = "method-" + std::to_string(method);
    }
    return encrypted ? name + "+encrypted" : name;
}

std::string listingLine(const ArchiveEntry& entry) {
    // Indexed by the entry's kind, so the words must keep EntryKind's order, and a new kind needs
    // a word here.
    static constexpr std::array<const char*, 3> kinds{"file", "folder", "link"};
    std::array<char, 9> crc{};
    std::snprintf(crc.data(), crc.size(), "%08x", entry.crc);
    return escapedName(entry.name) + '\t' + std::to_string(entry.size) + '\t' +
           std::to_string(entry.compressedSize) + '\t' + isoLocalTime(entry.modified.seconds) +
           '\t' + crc.data() + '\t' + methodName(entry.method, entry.encrypted()) + '\t' +
           kinds[static_cast<size_t>(entry.kind)];
}

platform::Result<std::vector<std::string>>
listArchive(const std::string& hostPath, std::ostream& out, const NameFilter& filter) {
    platform::Result<ArchiveSource> opened = ArchiveSource::open(hostPath);
    if (!opened)
        return opened.error();
    ArchiveSource source = std::move(opened).value();
    std::vector<std::string> refused;
    const platform::Status walked = source.forEach(
        [&](const ArchiveEntry& entry) {
            if (filter.matches(entry.name))
                out << listingLine(entry) << '\n';
        },
        [&](std::string_view name, const std::string& reason) {
            if (filter.matches(name))
                refused.push_back(escapedName(name) + ": " + reason);
        });
    // Lines written before the walk failed stay on out, but the refusals gathered so far are lost.
    if (!walked)
        return walked.error();
    return refused;
}

} // namespace ziptool
