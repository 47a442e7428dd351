// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/read/directory_reader.h"

#include "ziptool/format/little_endian.h"
#include "ziptool/format/zip_format.h"

#include <algorithm>
#include <utility>

namespace ziptool {

namespace {

// False when the bytes are not all there; readError then holds the system's
// reason if a read failed rather than met the file's end.
bool readAt(const NativeFile& file, std::vector<uint8_t>& into, uint64_t offset, uint64_t size,
            SystemCode& readError) {
    into.resize(size);
    const int64_t got = readFullyAt(file, into.data(), size, offset);
    if (got < 0)
        readError = lastSystemError();
    return got == static_cast<int64_t>(size);
}

// The place the Zip64 end record gives, which the locator before the end
// record at `locator` points to.
std::optional<DirectoryPlace> zip64Place(const NativeFile& file, const uint8_t* locator,
                                         SystemCode& readError) {
    if (read32(locator) != zip64LocatorSignature)
        return std::nullopt;
    std::vector<uint8_t> record;
    if (!readAt(file, record, read64(locator + 8), zip64EndSize, readError) ||
        read32(record.data()) != zip64EndSignature)
        return std::nullopt;
    return DirectoryPlace{read64(record.data() + 48), read64(record.data() + 40),
                          read64(record.data() + 32)};
}

// What the Zip64 field holds in place of the record's fields that say "see
// there"; false when it lacks one of them.
bool applyZip64(std::span<const uint8_t> extra, bool sizeThere, bool compressedThere,
                bool offsetThere, DirectoryRecord& record) {
    const std::optional<std::span<const uint8_t>> field = extraField(extra, zip64FieldId);
    if (!field)
        return !sizeThere && !compressedThere && !offsetThere;
    size_t used = 0;
    for (auto [there, value] :
         {std::pair{sizeThere, &record.size}, std::pair{compressedThere, &record.compressedSize},
          std::pair{offsetThere, &record.localHeader}}) {
        if (!there)
            continue;
        if (used + 8 > field->size())
            return false;
        *value = read64(field->data() + used);
        used += 8;
    }
    return true;
}

// The place the end record at `at` of the file's tail gives, where it lies
// inside the file; a Zip64 locator before the record is followed, as libzip
// follows it, whatever the record's own fields say.
std::optional<DirectoryPlace> placeOf(const NativeFile& file, uint64_t fileSize,
                                      const std::vector<uint8_t>& tail, uint64_t at,
                                      SystemCode& readError) {
    const uint8_t* record = tail.data() + at;
    const bool zip64 =
        at >= zip64LocatorSize && read32(record - zip64LocatorSize) == zip64LocatorSignature;
    std::optional<DirectoryPlace> place =
        zip64 ? zip64Place(file, record - zip64LocatorSize, readError)
              : DirectoryPlace{read32(record + 16), read32(record + 12), read16(record + 10)};
    // Read from the file, so checked without a sum that could wrap around.
    if (!place || place->size > fileSize || place->offset > fileSize - place->size)
        return std::nullopt;
    // The tail was read from fileSize - tail.size() on; the comment lies in it.
    place->commentOffset = fileSize - tail.size() + at + endRecordSize;
    place->commentLength = read16(record + 20);
    return place;
}

} // namespace

std::optional<DirectoryPlace> findDirectory(const NativeFile& file, uint64_t fileSize) {
    return searchDirectory(file, fileSize).place;
}

DirectorySearch searchDirectory(const NativeFile& file, uint64_t fileSize) {
    DirectorySearch search;
    if (fileSize < endRecordSize)
        return search;
    const uint64_t length = std::min<uint64_t>(fileSize, endRecordSize + 0xFFFF + zip64LocatorSize);
    std::vector<uint8_t> tail;
    if (!readAt(file, tail, fileSize - length, length, search.readError))
        return search;
    // First an end record whose comment ends the file; then one followed by
    // bytes some tool appended, which libzip accepts too.
    for (const bool exact : {true, false}) {
        for (uint64_t at = length - endRecordSize + 1; at-- > 0;) {
            const uint8_t* record = tail.data() + at;
            const uint64_t end = at + endRecordSize + read16(record + 20);
            if (read32(record) != endSignature || (exact ? end != length : end > length))
                continue;
            search.place = placeOf(file, fileSize, tail, at, search.readError);
            // A Zip64 end that could not be read may be the one that counts.
            if (search.place || search.readError != 0)
                return search;
        }
    }
    return search;
}

// The window is larger than the largest record (three lengths of up to 65,535
// bytes each).
DirectoryReader::DirectoryReader(const NativeFile& file, DirectoryPlace place)
    : m_at(place.offset),
      m_ahead(file, place.offset + std::min(place.size, UINT64_MAX - place.offset)) {}

std::optional<std::span<const uint8_t>> extraField(std::span<const uint8_t> extra, uint16_t id) {
    for (size_t at = 0; at + 4 <= extra.size();) {
        const uint16_t found = read16(extra.data() + at);
        const uint16_t length = read16(extra.data() + at + 2);
        if (at + 4 + length > extra.size())
            return std::nullopt;
        if (found == id)
            return extra.subspan(at + 4, length);
        at += 4 + length;
    }
    return std::nullopt;
}

std::optional<uint64_t> recordLength(const uint8_t* fixed) {
    if (read32(fixed) != recordSignature)
        return std::nullopt;
    return directoryRecordSize + read16(fixed + 28) + read16(fixed + 30) + read16(fixed + 32);
}

DirectoryRecord recordAt(const uint8_t* at, uint64_t index) {
    const uint16_t nameLength = read16(at + 28);
    const uint16_t extraLength = read16(at + 30);
    DirectoryRecord record;
    record.index = index;
    record.flags = read16(at + 8);
    record.method = read16(at + 10);
    record.dosTime = read16(at + 12);
    record.dosDate = read16(at + 14);
    record.crc = read32(at + 16);
    record.compressedSize = read32(at + 20);
    record.size = read32(at + 24);
    record.localHeader = read32(at + 42);
    record.name =
        std::string_view(reinterpret_cast<const char*>(at + directoryRecordSize), nameLength);
    record.extra = std::span<const uint8_t>(at + directoryRecordSize + nameLength, extraLength);
    record.bytes = std::span<const uint8_t>(at, directoryRecordSize + nameLength + extraLength +
                                                    read16(at + 32));
    // A record whose Zip64 field lacks a value it refers to still has its
    // length: the entries after it can be read.
    record.usable =
        applyZip64(record.extra, record.size == 0xFFFFFFFF, record.compressedSize == 0xFFFFFFFF,
                   record.localHeader == 0xFFFFFFFF, record);
    return record;
}

std::optional<DirectoryRecord> DirectoryReader::next() {
    if (m_malformed || m_at >= m_ahead.size())
        return std::nullopt;
    const uint8_t* fixed = m_ahead.view(m_at, directoryRecordSize);
    const std::optional<uint64_t> length = fixed == nullptr ? std::nullopt : recordLength(fixed);
    const uint8_t* at = length ? m_ahead.view(m_at, *length) : nullptr;
    if (at == nullptr) {
        m_malformed = true;
        return std::nullopt;
    }
    DirectoryRecord record = recordAt(at, m_index);
    record.position = m_at;
    m_at += *length;
    ++m_index;
    return record;
}

} // namespace ziptool
