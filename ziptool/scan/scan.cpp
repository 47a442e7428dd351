// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#include "ziptool/scan/source_scan.h"

#include "ziptool/disk/host_path.h"
#include "ziptool/format/little_endian.h"

namespace ziptool {

std::string Scan::hostPathOf(std::string_view path) const {
    std::string host = joinHostPath(root, std::string(path));
    if (!path.empty() && path.back() == '/')
        host.pop_back();
    return host;
}

namespace {

// Each entry: the path's length, where the name starts, size, mtime and flags,
// then the path and a NUL.
constexpr uint64_t fixedSize = 4 + 4 + 8 + 8 + 1;
constexpr uint8_t folderFlag = 1;
constexpr uint8_t viaLinkFlag = 2;

} // namespace

SourceList::SourceList(Spool::MakeFile makeFile, std::string failure)
    : m_spool(std::make_unique<Spool>(std::move(makeFile), std::move(failure), spoolInMemory)) {}

void appendEntryRecord(std::vector<uint8_t>& record, std::string_view path, uint32_t nameStart,
                       bool folder, uint64_t size, int64_t mtime, bool viaLink) {
    put(record, path.size(), 4);
    put(record, nameStart, 4);
    put(record, size, 8);
    put(record, static_cast<uint64_t>(mtime), 8);
    put(record, (folder ? folderFlag : 0) | (viaLink ? viaLinkFlag : 0), 1);
    record.insert(record.end(), path.begin(), path.end());
    record.push_back(0);
}

std::optional<SourceEntry> readEntryRecord(Spool::Reader& reader) {
    const uint8_t* fixed = reader.next(fixedSize);
    if (fixed == nullptr)
        return std::nullopt;
    SourceEntry entry;
    const uint32_t length = read32(fixed);
    entry.nameStart = read32(fixed + 4);
    entry.size = read64(fixed + 8);
    entry.mtime = static_cast<int64_t>(read64(fixed + 16));
    entry.folder = (fixed[24] & folderFlag) != 0;
    entry.viaLink = (fixed[24] & viaLinkFlag) != 0;
    const uint8_t* path = reader.next(uint64_t{length} + 1);
    if (path == nullptr)
        return std::nullopt;
    entry.path = reinterpret_cast<const char*>(path);
    return entry;
}

void SourceList::add(std::string_view path, uint32_t nameStart, bool folder, uint64_t size,
                     int64_t mtime, bool viaLink) {
    if (m_failure)
        return;
    if (path.size() > Spool::Reader::windowSize - fixedSize - 1) {
        m_failure = platform::Error{"A path below the source folder is too long to keep: " +
                                    std::string(path.substr(0, 200)) + "..."};
        return;
    }
    std::vector<uint8_t> record;
    appendEntryRecord(record, path, nameStart, folder, size, mtime, viaLink);
    if (platform::Status kept = m_spool->append(record); !kept) {
        m_failure = kept.error();
        return;
    }
    ++m_count;
}

platform::Status SourceList::close() {
    if (m_failure)
        return *m_failure;
    return m_spool->close();
}

std::optional<SourceEntry> SourceList::Reader::next() {
    if (m_spool.atEnd())
        return std::nullopt;
    return readEntryRecord(m_spool);
}

} // namespace ziptool
