// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/update/entry_copy.h"

#include "ziptool/disk/system_error.h"
#include "ziptool/format/little_endian.h"
#include "ziptool/format/zip_format.h"
#include "ziptool/read/local_header.h"

#include <algorithm>
#include <array>
#include <optional>

namespace ziptool {

namespace {

// Whether a record of the archive starts at `at`: what follows an entry.
bool recordStartsAt(ReadAhead& old, uint64_t at) {
    const uint8_t* bytes = old.view(at, 4);
    if (bytes == nullptr)
        return false;
    const uint32_t signature = read32(bytes);
    return signature == localSignature || signature == recordSignature ||
           signature == zip64EndSignature || signature == endSignature;
}

// The length of the data descriptor after the data, in whichever of its four
// forms (with or without its signature, 32- or 64-bit sizes) holds the
// record's CRC and sizes; none when no form does. Where more than one does
// (an empty entry's sizes read the same either way), the one that another
// record follows.
std::optional<uint64_t> descriptorLength(ReadAhead& old, uint64_t at,
                                         const DirectoryRecord& record) {
    std::optional<uint64_t> first;
    for (const bool signature : {true, false}) {
        for (const bool wide : {false, true}) {
            const uint64_t sizes = wide ? 16 : 8;
            const uint64_t length = (signature ? 4 : 0) + 4 + sizes;
            const uint8_t* bytes = old.view(at, length);
            if (bytes == nullptr || (signature && read32(bytes) != descriptorSignature))
                continue;
            const uint8_t* fields = bytes + (signature ? 4 : 0);
            const uint64_t compressed = wide ? read64(fields + 4) : read32(fields + 4);
            const uint64_t size = wide ? read64(fields + 12) : read32(fields + 8);
            if (read32(fields) != record.crc || compressed != record.compressedSize ||
                size != record.size)
                continue;
            if (recordStartsAt(old, at + length))
                return length;
            first = first.value_or(length);
        }
    }
    return first;
}

// Where the Zip64 field keeps the record's offset, from the record's start;
// none when the record keeps it in its own field.
std::optional<size_t> zip64OffsetAt(const DirectoryRecord& record) {
    const std::span<const uint8_t> bytes = record.bytes;
    if (read32(bytes.data() + 42) != seeZip64)
        return std::nullopt;
    size_t before = 0;
    for (const size_t field : {24, 20})
        if (read32(bytes.data() + field) == seeZip64)
            before += 8;
    const std::optional<std::span<const uint8_t>> field = extraField(record.extra, zip64FieldId);
    if (!field || before + 8 > field->size())
        return std::nullopt;
    return static_cast<size_t>(field->data() - bytes.data()) + before;
}

platform::Error damaged(const DirectoryRecord& record, const std::string& archiveName,
                        const std::string& why) {
    return platform::Error{"Cannot copy the entry " + std::string(record.name) + " of " +
                           archiveName + ": " + why + "; it is left as it is"};
}

} // namespace

platform::Status copyEntry(ReadAhead& old, const DirectoryRecord& record, ZipWriter& to,
                           const std::string& archiveName) {
    const auto unread = [&](const std::string& why) -> platform::Status {
        if (old.failed())
            return systemFailure("Cannot read " + archiveName, lastSystemError());
        return damaged(record, archiveName, why);
    };
    if (!record.usable)
        return damaged(record, archiveName, "its Zip64 field lacks a size or offset");
    const uint8_t* viewed = old.view(record.localHeader, localHeaderSize);
    if (viewed == nullptr || read32(viewed) != localSignature)
        return unread("it has no local header where its directory says");
    // Kept apart: the view of its name and extra field may move the window.
    std::array<uint8_t, localHeaderSize> header{};
    std::copy_n(viewed, localHeaderSize, header.begin());
    const uint16_t flags = read16(header.data() + 6);
    const uint16_t nameLength = read16(header.data() + 26);
    const uint16_t extraLength = read16(header.data() + 28);
    // Sums of values read from the archive, each checked against its size.
    const uint64_t dataStart = record.localHeader + localHeaderSize + nameLength + extraLength;
    if (dataStart > old.size() || record.compressedSize > old.size() - dataStart)
        return unread("its data reach past the archive's end");
    const uint8_t* variable = old.view(record.localHeader + localHeaderSize,
                                       static_cast<uint64_t>(nameLength) + extraLength);
    if (variable == nullptr)
        return unread("its local header cannot be read whole");
    const std::string disagreement = localHeaderDisagreement(
        header.data(), {reinterpret_cast<const char*>(variable), nameLength},
        {variable + nameLength, extraLength}, recordedOf(record));
    if (!disagreement.empty())
        return damaged(record, archiveName, disagreement);
    uint64_t end = dataStart + record.compressedSize;
    if ((flags & descriptorFlag) != 0) {
        const std::optional<uint64_t> descriptor = descriptorLength(old, end, record);
        if (!descriptor)
            return unread("its data descriptor does not match its directory");
        end += *descriptor;
    }

    std::vector<uint8_t> central(record.bytes.begin(), record.bytes.end());
    const uint64_t moved = to.position();
    if (const std::optional<size_t> field = zip64OffsetAt(record)) {
        write64(central.data() + *field, moved);
    } else if (moved >= seeZip64) {
        return damaged(record, archiveName,
                       "it would lie past 4 GiB, which its directory record has no room to say");
    } else {
        write32(central.data() + 42, static_cast<uint32_t>(moved));
    }
    for (uint64_t at = record.localHeader; at < end;) {
        const uint64_t length = std::min(ReadAhead::windowSize, end - at);
        const uint8_t* bytes = old.view(at, length);
        if (bytes == nullptr)
            return unread("it cannot be read whole");
        if (platform::Status written = to.write(bytes, length); !written)
            return written;
        at += length;
    }
    return to.record(central);
}

} // namespace ziptool
