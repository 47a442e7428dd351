// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"
#include "ziptool/disk/archive_place.h"
#include "ziptool/disk/buffered_file.h"
#include "ziptool/disk/read_ahead.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ziptool {

// How much of a spool stays in memory before it goes to its file: a run keeps
// three (the files found, those to store, the new directory).
inline constexpr uint64_t spoolInMemory = 1u << 20;

// Records kept in order and read back from the start, by as many readers as
// want them, once all are in: a few MiB in memory, past that in a scratch file
// of its own beside the archive, made as the temporary archive is. What a run
// keeps for every file or entry goes here, so that memory does not grow with
// their number.
class Spool {
public:
    // Makes the scratch file; none: everything stays in memory.
    using MakeFile = std::function<platform::Result<TemporaryArchive>()>;
    // failure: how a failure to write or read the file is worded, before the
    // system's reason.
    Spool(MakeFile makeFile, std::string failure, uint64_t inMemory)
        : m_makeFile(std::move(makeFile)), m_failure(std::move(failure)), m_inMemory(inMemory) {}
    Spool(const Spool&) = delete;
    Spool& operator=(const Spool&) = delete;

    platform::Status append(const uint8_t* data, uint64_t length);
    platform::Status append(const std::vector<uint8_t>& bytes) {
        return append(bytes.data(), bytes.size());
    }
    // Every record is in: readers may start.
    platform::Status close();
    uint64_t size() const { return m_size; }

    // Reads the records from the start through a window of its own.
    class Reader {
    public:
        static constexpr uint64_t windowSize = 256u << 10;
        explicit Reader(const Spool& spool);

        // The next `length` bytes (at most windowSize), valid until the next
        // call; nullptr at the end, or on a failure to read (error() tells).
        const uint8_t* next(uint64_t length);
        bool atEnd() const { return m_at >= m_spool.m_size; }
        const std::optional<platform::Error>& error() const { return m_error; }

    private:
        const Spool& m_spool;
        uint64_t m_at = 0;
        ReadAhead m_file; // once the spool went to its file
        std::optional<platform::Error> m_error;
    };

private:
    platform::Status spill();

    MakeFile m_makeFile;
    std::string m_failure;
    uint64_t m_inMemory;
    std::vector<uint8_t> m_records; // while it stays in memory
    TemporaryArchive m_file;
    std::optional<BufferedFile> m_writer; // writes to m_file once it spilled
    uint64_t m_size = 0;
};

} // namespace ziptool
