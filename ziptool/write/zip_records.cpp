// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/write/zip_records.h"

#include "ziptool/format/entry_time.h"
#include "ziptool/format/little_endian.h"
#include "ziptool/format/name_encoding.h"
#include "ziptool/format/zip_format.h"

#include <algorithm>

namespace ziptool {

namespace {

constexpr uint16_t madeByUnix = 0x033F; // Unix, version 6.3 of the format
// Unix modes on every system: extracted, a file is rw-r--r--, a folder rwxr-xr-x.
constexpr uint32_t folderMode = 0040755;
constexpr uint32_t fileMode = 0100644;

uint16_t neededVersion(const NewEntry& entry, bool zip64) {
    if (zip64)
        return 45;
    return entry.deflated || entry.folder ? 20 : 10;
}

// Names that are no UTF-8 go in byte for byte without the flag, as other zip
// tools store such names; plain ASCII needs no flag either.
uint16_t flagsOf(const NewEntry& entry) {
    const bool ascii = std::all_of(entry.name.begin(), entry.name.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return !ascii && validUtf8(entry.name) ? utf8Flag : 0;
}

uint32_t field32(uint64_t value) {
    return value >= seeZip64 ? seeZip64 : static_cast<uint32_t>(value);
}

void appendTimeFields(std::vector<uint8_t>& extra, int64_t mtime) {
    for (const ExtraField& field : timeFieldsOf(mtime)) {
        put(extra, field.id, 2);
        put(extra, field.data.size(), 2);
        extra.insert(extra.end(), field.data.begin(), field.data.end());
    }
}

// The fields both records share, from the version needed to the name's length.
void appendCommon(std::vector<uint8_t>& out, const NewEntry& entry, bool zip64, uint32_t compressed,
                  uint32_t size) {
    const DosTime dos = dosTimeOf(entry.mtime);
    put(out, neededVersion(entry, zip64), 2);
    put(out, flagsOf(entry), 2);
    put(out, entry.deflated ? 8 : 0, 2);
    put(out, dos.time, 2);
    put(out, dos.date, 2);
    put(out, entry.crc, 4);
    put(out, compressed, 4);
    put(out, size, 4);
    put(out, entry.name.size(), 2);
}

void appendName(std::vector<uint8_t>& out, const NewEntry& entry) {
    out.insert(out.end(), entry.name.begin(), entry.name.end());
}

} // namespace

bool needsZip64(uint64_t size) {
    constexpr uint64_t storedBlockRoom = seeZip64 / 8192 + (64u << 10);
    return size >= seeZip64 - storedBlockRoom;
}

void appendLocalHeader(std::vector<uint8_t>& out, const NewEntry& entry) {
    std::vector<uint8_t> extra;
    if (entry.zip64) {
        // A local Zip64 field holds both sizes, whatever they come to.
        put(extra, zip64FieldId, 2);
        put(extra, 16, 2);
        put(extra, entry.size, 8);
        put(extra, entry.compressedSize, 8);
    }
    appendTimeFields(extra, entry.mtime);
    put(out, localSignature, 4);
    appendCommon(out, entry, entry.zip64, entry.zip64 ? seeZip64 : field32(entry.compressedSize),
                 entry.zip64 ? seeZip64 : field32(entry.size));
    put(out, extra.size(), 2);
    appendName(out, entry);
    out.insert(out.end(), extra.begin(), extra.end());
}

void appendCentralRecord(std::vector<uint8_t>& out, const NewEntry& entry) {
    std::vector<uint8_t> zip64;
    for (const uint64_t value : {entry.size, entry.compressedSize, entry.localHeader})
        if (value >= seeZip64)
            put(zip64, value, 8);
    std::vector<uint8_t> extra;
    if (!zip64.empty()) {
        put(extra, zip64FieldId, 2);
        put(extra, zip64.size(), 2);
        extra.insert(extra.end(), zip64.begin(), zip64.end());
    }
    appendTimeFields(extra, entry.mtime);
    put(out, recordSignature, 4);
    put(out, madeByUnix, 2);
    appendCommon(out, entry, entry.zip64 || !zip64.empty(), field32(entry.compressedSize),
                 field32(entry.size));
    put(out, extra.size(), 2);
    put(out, 0, 2); // no comment
    put(out, 0, 2); // the first disk
    put(out, 0, 2); // no internal attributes
    put(out, static_cast<uint64_t>(entry.folder ? folderMode : fileMode) << 16, 4);
    put(out, field32(entry.localHeader), 4);
    appendName(out, entry);
    out.insert(out.end(), extra.begin(), extra.end());
}

void appendDirectoryEnd(std::vector<uint8_t>& out, uint64_t entries, uint64_t directoryOffset,
                        uint64_t directorySize, std::span<const uint8_t> comment) {
    const bool zip64 =
        entries >= 0xFFFF || directoryOffset >= seeZip64 || directorySize >= seeZip64;
    if (zip64) {
        const uint64_t zip64End = directoryOffset + directorySize;
        put(out, zip64EndSignature, 4);
        put(out, 44, 8); // the record's length after this field
        put(out, madeByUnix, 2);
        put(out, 45, 2);
        put(out, 0, 4); // this disk
        put(out, 0, 4); // the directory's disk
        put(out, entries, 8);
        put(out, entries, 8);
        put(out, directorySize, 8);
        put(out, directoryOffset, 8);
        put(out, zip64LocatorSignature, 4);
        put(out, 0, 4); // the disk of the Zip64 end record
        put(out, zip64End, 8);
        put(out, 1, 4); // disks in all
    }
    const uint64_t shownEntries = std::min<uint64_t>(entries, 0xFFFF);
    const size_t commentLength = std::min<size_t>(comment.size(), 0xFFFF);
    put(out, endSignature, 4);
    put(out, 0, 2);
    put(out, 0, 2);
    put(out, shownEntries, 2);
    put(out, shownEntries, 2);
    put(out, field32(directorySize), 4);
    put(out, field32(directoryOffset), 4);
    put(out, commentLength, 2);
    out.insert(out.end(), comment.begin(), comment.begin() + static_cast<ptrdiff_t>(commentLength));
}

} // namespace ziptool
