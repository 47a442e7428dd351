// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"
#include "ziptool/archive_file.h"
#include "ziptool/archive_writer.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ziptool {

// The central directory of the archive being written, kept record by record
// until the entries are all written and it follows them. A few MiB stay in
// memory, which is every directory but those of very many entries; past that
// it goes to a scratch file of its own beside the archive, made as the
// temporary archive is, so that memory does not grow with the entries.
class DirectorySpool {
public:
    using MakeFile = std::function<platform::Result<TemporaryArchive>()>;
    // failure: how a failure to write the spool is worded, before the system's reason.
    DirectorySpool(MakeFile makeFile, std::string failure, uint64_t inMemory)
        : m_makeFile(std::move(makeFile)), m_failure(std::move(failure)), m_inMemory(inMemory) {}
    DirectorySpool(const DirectorySpool&) = delete;
    DirectorySpool& operator=(const DirectorySpool&) = delete;

    platform::Status append(const std::vector<uint8_t>& record);
    // Writes the whole directory at the writer's position.
    platform::Status copyTo(ArchiveWriter& to);
    uint64_t size() const { return m_size; }

private:
    platform::Status spill();

    MakeFile m_makeFile;
    std::string m_failure;
    uint64_t m_inMemory;
    std::vector<uint8_t> m_records; // while it stays in memory
    TemporaryArchive m_file;
    std::optional<ArchiveWriter> m_writer; // writes to m_file once it spilled
    uint64_t m_size = 0;
};

} // namespace ziptool
