// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"
#include "ziptool/disk/native_file.h"
#include "ziptool/extract/archive_entry.h"
#include "ziptool/extract/entry_data.h"
#include "ziptool/read/old_directory.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ziptool {

// An archive opened to be listed or extracted: its directory read by the
// update's own reader, with the same refusals ("Not a zip archive", "Zip
// archive inconsistent"), and its entries' data read through EntryData.
class ArchiveSource {
public:
    static platform::Result<ArchiveSource> open(const std::string& hostPath);

    // Each entry in the directory's order; one whose record cannot be an
    // entry of this file goes to `refused` with its reason instead. An error
    // when the directory ends before the count its end record gives.
    platform::Status
    forEach(const std::function<void(const ArchiveEntry&)>& entry,
            const std::function<void(std::string_view name, const std::string& reason)>& refused);

    // What the records of the entries `counted` takes (by their names) say
    // their data come to, folders aside; UINT64_MAX where the sum would pass it.
    uint64_t declaredBytes(const std::function<bool(std::string_view name)>& counted);

    EntryData& data() { return *m_data; }

private:
    ArchiveSource(std::unique_ptr<NativeFile> file, uint64_t size, OldDirectory directory,
                  std::unique_ptr<EntryData> data)
        : m_file(std::move(file)), m_size(size), m_directory(std::move(directory)),
          m_data(std::move(data)) {}

    // Held where it stays: the directory and the data read through it.
    std::unique_ptr<NativeFile> m_file;
    uint64_t m_size;
    OldDirectory m_directory;
    std::unique_ptr<EntryData> m_data;
};

} // namespace ziptool
