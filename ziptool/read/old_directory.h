// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "ziptool/disk/native_file.h"
#include "ziptool/disk/read_ahead.h"
#include "ziptool/disk/system_error.h"
#include "ziptool/format/entry_time.h"
#include "ziptool/read/directory_reader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ziptool {

// The old archive's central directory, indexed by name in one pass: an update
// asks it which entry a file would replace and what that entry keeps, and it
// answers from the file through a window. For each entry it keeps its name's
// hash, and for every 16th where its record lies: some 8 bytes where a
// library's reading of the archive keeps hundreds.
class OldDirectory {
public:
    // A read of the archive's end or directory failed, for this reason: the
    // file may well be an archive, and is not called otherwise.
    struct Unread {
        SystemCode error = 0;
    };
    // The archive's directory, or why it is no readable archive.
    static std::variant<OldDirectory, std::string, Unread> read(const NativeFile& file,
                                                                uint64_t fileSize);

    const DirectoryPlace& place() const { return m_place; }
    uint64_t entries() const { return m_entries; }

    // The first entry of this name, compared byte for byte; a UTF-8 name also
    // finds an entry another tool named in code page 437, as libzip finds it.
    std::optional<uint64_t> locate(std::string_view name);
    // The index-th record; its views last until the next call.
    std::optional<DirectoryRecord> record(uint64_t index);
    // The times an entry keeps: its central record's fields, or its local
    // header's where the record has none. Reads over the record's views.
    StoredTime storedTime(const DirectoryRecord& record);
    std::vector<uint8_t> comment();

    // A read of the archive failed since it was indexed: what it answered
    // since cannot be trusted.
    bool failed() const { return m_ahead.failed(); }

private:
    // A hash of 32 bits tells most names apart; the rest are compared.
    struct Named {
        uint32_t hash;
        uint32_t index;
    };

    OldDirectory(const NativeFile& file, uint64_t fileSize, DirectoryPlace place)
        : m_place(place), m_ahead(file, fileSize) {}
    bool nameIs(uint64_t index, std::string_view name);

    DirectoryPlace m_place;
    static constexpr uint64_t stride = 16;
    uint64_t m_entries = 0;
    std::vector<uint32_t> m_positions; // of every stride-th record from the directory's start
    std::vector<Named> m_names;        // by hash, then index
    ReadAhead m_ahead;
};

} // namespace ziptool
