// SPDX-License-Identifier: MIT
// Copyright (c) 2026 Corvane developers
#pragma once

#include "platform/result.h"
#include "ziptool/directory_reader.h"
#include "ziptool/native_file.h"
#include "ziptool/zip_stream.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ziptool {

// The old archive read from front to back through a window of 1 MiB: the
// entries an update copies lie one after another, so most cost no read of
// their own.
class ReadAhead {
public:
    static constexpr uint64_t windowSize = 1u << 20;

    ReadAhead(const NativeFile& file, uint64_t fileSize) : m_file(file), m_size(fileSize) {}

    // The file's bytes [offset, offset + length), length at most windowSize;
    // nullptr when they reach past its end, or (failed() then tells) a read fails.
    const uint8_t* view(uint64_t offset, uint64_t length);
    bool failed() const { return m_failed; }
    uint64_t size() const { return m_size; }

private:
    const NativeFile& m_file;
    uint64_t m_size;
    std::vector<uint8_t> m_window;
    uint64_t m_windowStart = 0;
    bool m_failed = false;
};

// Copies an old entry as it lies, byte for byte (local header, data and data
// descriptor), to the stream's position, and then its central record as it
// was but for where the entry now lies. archiveName: the old archive as
// messages name it.
platform::Status copyEntry(ReadAhead& old, const DirectoryRecord& record, ZipStream& to,
                           const std::string& archiveName);

} // namespace ziptool
