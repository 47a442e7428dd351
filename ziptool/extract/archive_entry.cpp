// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/extract/archive_entry.h"

#include "ziptool/format/little_endian.h"
#include "ziptool/format/name_encoding.h"
#include "ziptool/format/zip_format.h"

#include <libdeflate.h>

namespace ziptool {

namespace {

// Turns a central directory record into a self-contained entry and judges whether its place in the
// archive is possible. Plain fields are copied, while the mode, kind, Unicode name and time are
// worked out from the record's raw bytes, its extra fields and the stored times. The kind is
// derived from fields already set in the entry, so it has to come after them. The place check is
// separate: building an entry does not run it.
constexpr uint16_t unixHost = 3;
constexpr uint32_t typeMask = 0170000;
constexpr uint32_t linkType = 0120000;
constexpr uint32_t folderType = 0040000;
constexpr uint32_t dosFolderAttribute = 0x10;
constexpr uint16_t aesMethod = 99;

// Where a record keeps who made it and its attributes.
constexpr size_t madeByAt = 4;
constexpr size_t attributesAt = 38;

// Reads the entry's name, size and unixMode, so these must be filled in first. A link's mode wins
// even over a name that ends in a separator.
EntryKind kindOf(const ArchiveEntry& entry, uint32_t attributes) {
    if (entry.unixMode && (*entry.unixMode & typeMask) == linkType)
        return EntryKind::Link;
    const bool folderMode = entry.unixMode && (*entry.unixMode & typeMask) == folderType;
    if (!entry.name.empty() && (entry.name.back() == '/' || entry.name.back() == '\\'))
        return EntryKind::Folder;
    // The DOS folder bit counts only when there is no Unix mode to contradict it and the entry
    // holds no data.
    if (folderMode ||
        (!entry.unixMode && (attributes & dosFolderAttribute) != 0 && entry.size == 0))
        return EntryKind::Folder;
    return EntryKind::File;
}

std::optional<std::string> unicodeNameOf(const DirectoryRecord& record) {
    const std::optional<std::span<const uint8_t>> field =
        extraField(record.extra, unicodePathFieldId);
    constexpr size_t before = 5; // the version and the CRC
    // The size test comes first, so the version byte and the CRC are read only from a field that
    // holds them and at least one byte of name. A CRC that differs from that of the record's name
    // marks the field as stale.
    if (!field || field->size() <= before || (*field)[0] != 1 ||
        read32(field->data() + 1) != libdeflate_crc32(0, record.name.data(), record.name.size()))
        return std::nullopt;
    std::string name(reinterpret_cast<const char*>(field->data() + before), field->size() - before);
    if (!validUtf8(name))
        return std::nullopt;
    return name;
}

} // namespace

bool ArchiveEntry::encrypted() const {
    return (flags & encryptedFlag) != 0 || method == aesMethod;
}

ArchiveEntry entryOf(OldDirectory& directory, const DirectoryRecord& record) {
    ArchiveEntry entry;
    entry.index = record.index;
    entry.name = std::string(record.name);
    entry.size = record.size;
    entry.compressedSize = record.compressedSize;
    entry.localHeader = record.localHeader;
    entry.crc = record.crc;
    entry.method = record.method;
    entry.flags = record.flags;
    const uint8_t* bytes = record.bytes.data();
    const uint32_t attributes = read32(bytes + attributesAt);
    const uint32_t mode = attributes >> 16;
    // The high byte of the made-by field names the host system, and only for Unix are the upper 16
    // bits of the attributes taken as a mode: 0x81A40000 gives 0100644. A mode of 0 counts as
    // none, which lets the DOS folder bit decide the kind.
    if ((read16(bytes + madeByAt) >> 8) == unixHost && mode != 0)
        entry.unixMode = mode;
    entry.dosAttributes = static_cast<uint8_t>(attributes & 0xFF);
    entry.unicodeName = unicodeNameOf(record);
    entry.kind = kindOf(entry, attributes);
    entry.modified = modificationTime(directory.storedTime(record));
    return entry;
}

std::string placeProblem(const DirectoryRecord& record, uint64_t fileSize) {
    if (!record.usable)
        return "its Zip64 field lacks a size or offset";
    // The first test keeps the subtraction from wrapping, and passing both keeps the next one from
    // it. In a file of 100 bytes with a 30-byte header, an entry at 60 may have at most 10 bytes
    // of data.
    if (fileSize < localHeaderSize || record.localHeader > fileSize - localHeaderSize)
        return "its local header lies past the archive's end";
    if (record.compressedSize > fileSize - localHeaderSize - record.localHeader)
        return "its data run past the archive's end";
    return {};
}

EntryTime modificationTime(const StoredTime& stored) {
    constexpr int64_t ticksPerSecond = 10000000;
    constexpr int64_t windowsEpoch = 11644473600;
    if (stored.ntfs) {
        const int64_t ticks = *stored.ntfs;
        int64_t seconds = ticks / ticksPerSecond;
        int64_t rest = ticks % ticksPerSecond;
        // Division rounds toward zero, but the nanoseconds must not be negative: -1 tick becomes
        // second -1 and 9999999 ticks, that is 999999900 ns.
        if (rest < 0) {
            seconds -= 1;
            rest += ticksPerSecond;
        }
        return {seconds - windowsEpoch, static_cast<uint32_t>(rest * 100)};
    }
    if (stored.extended) {
        // Signed, as its writers mean it, but where the DOS time says the
        // entry is from after 2038: then the 32 bits are unsigned.
        const uint32_t raw = *stored.extended;
        // The DOS year is the top seven bits counted from 1980, so 58 is 2038. With it, raw
        // 0x80000000 is read as 2147483648; with an earlier year it is -2147483648, in 1901.
        const bool late = ((stored.dos.date >> 9) & 0x7F) + 1980 >= 2038;
        return {late ? static_cast<int64_t>(raw) : static_cast<int64_t>(static_cast<int32_t>(raw)),
                0};
    }
    return {stored.dosSeconds ? *stored.dosSeconds : secondsOfDosTime(stored.dos), 0};
}

} // namespace ziptool
