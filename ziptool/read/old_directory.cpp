// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/read/old_directory.h"

#include "ziptool/format/little_endian.h"
#include "ziptool/format/name_encoding.h"
#include "ziptool/format/zip_format.h"

#include <algorithm>
#include <cstdint>

namespace ziptool {

namespace {

uint32_t hashOf(std::string_view name) {
    uint32_t hash = 2166136261u; // FNV-1a
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

// The name libzip shows for an entry named in code page 437: one that no flag
// calls UTF-8 and that is no UTF-8 by itself.
bool inCodePage437(const DirectoryRecord& record) {
    return (record.flags & utf8Flag) == 0 && !validUtf8(record.name);
}

// The first field of each time kind, as libzip reads them.
void readTimeFields(std::span<const uint8_t> extra, StoredTime& stored) {
    for (const uint16_t id : {extendedTimestampId, ntfsTimesId})
        if (const std::optional<std::span<const uint8_t>> field = extraField(extra, id))
            readTimeField(id, field->data(), static_cast<uint16_t>(field->size()), stored);
}

} // namespace

std::variant<OldDirectory, std::string, OldDirectory::Unread>
OldDirectory::read(const NativeFile& file, uint64_t fileSize) {
    const DirectorySearch search = searchDirectory(file, fileSize);
    if (search.readError != 0)
        return Unread{search.readError};
    const std::optional<DirectoryPlace>& place = search.place;
    if (!place)
        return std::string("Not a zip archive");
    // Each record's place kept in 32 bits, each index too: a directory of 4 GiB
    // would hold some 90 million entries.
    if (place->size > UINT32_MAX || place->entries > UINT32_MAX)
        return std::string("too many entries for this tool");
    OldDirectory directory(file, fileSize, *place);
    // The count is the archive's word: room is made only for what its
    // directory's size can hold.
    const uint64_t fits = place->size / directoryRecordSize;
    directory.m_positions.reserve(std::min(place->entries, fits) / stride + 1);
    directory.m_names.reserve(std::min(place->entries, fits));
    DirectoryReader reader(file, *place);
    for (uint64_t index = 0; index < place->entries; ++index) {
        const std::optional<DirectoryRecord> record = reader.next();
        if (!record && reader.readError() != 0)
            return Unread{reader.readError()};
        if (!record)
            return std::string("Zip archive inconsistent");
        const auto at = static_cast<uint32_t>(index);
        if (index % stride == 0)
            directory.m_positions.push_back(
                static_cast<uint32_t>(record->position - place->offset));
        directory.m_names.push_back({hashOf(record->name), at});
        if (inCodePage437(*record))
            directory.m_names.push_back({hashOf(utf8OfCodePage437(record->name)), at});
    }
    directory.m_entries = place->entries;
    std::sort(directory.m_names.begin(), directory.m_names.end(),
              [](const Named& a, const Named& b) {
                  return a.hash != b.hash ? a.hash < b.hash : a.index < b.index;
              });
    return directory;
}

std::optional<DirectoryRecord> OldDirectory::record(uint64_t index) {
    if (index >= m_entries)
        return std::nullopt;
    // From the nearest record whose place is kept, over the records between:
    // they were read whole once, and lie in the window mostly.
    uint64_t position = m_place.offset + m_positions[index / stride];
    std::optional<uint64_t> length;
    for (uint64_t at = index - index % stride;; ++at) {
        const uint8_t* fixed = m_ahead.view(position, directoryRecordSize);
        length = fixed == nullptr ? std::nullopt : recordLength(fixed);
        if (!length)
            return std::nullopt;
        if (at == index)
            break;
        position += *length;
    }
    const uint8_t* whole = m_ahead.view(position, *length);
    if (whole == nullptr)
        return std::nullopt;
    DirectoryRecord found = recordAt(whole, index);
    found.position = position;
    return found;
}

bool OldDirectory::nameIs(uint64_t index, std::string_view name) {
    const std::optional<DirectoryRecord> found = record(index);
    if (!found)
        return false;
    return found->name == name || (inCodePage437(*found) && utf8OfCodePage437(found->name) == name);
}

std::optional<uint64_t> OldDirectory::locate(std::string_view name) {
    const uint64_t hash = hashOf(name);
    auto at =
        std::lower_bound(m_names.begin(), m_names.end(), hash,
                         [](const Named& named, uint64_t wanted) { return named.hash < wanted; });
    for (; at != m_names.end() && at->hash == hash; ++at)
        if (nameIs(at->index, name))
            return at->index;
    return std::nullopt;
}

StoredTime OldDirectory::storedTime(const DirectoryRecord& record) {
    StoredTime stored;
    stored.dos = {record.dosTime, record.dosDate};
    readTimeFields(record.extra, stored);
    if (stored.extended || stored.ntfs)
        return stored;
    // The local header's fields, which cost a read of their own, only where
    // the record has none.
    const uint64_t local = record.localHeader;
    const uint8_t* header = m_ahead.view(local, localHeaderSize);
    if (header == nullptr || read32(header) != localSignature)
        return stored;
    const uint16_t nameLength = read16(header + 26);
    const uint16_t extraLength = read16(header + 28);
    if (const uint8_t* extra = m_ahead.view(local + localHeaderSize + nameLength, extraLength))
        readTimeFields({extra, extraLength}, stored);
    return stored;
}

std::vector<uint8_t> OldDirectory::comment() {
    const uint8_t* bytes = m_ahead.view(m_place.commentOffset, m_place.commentLength);
    if (bytes == nullptr)
        return {};
    return {bytes, bytes + m_place.commentLength};
}

} // namespace ziptool
